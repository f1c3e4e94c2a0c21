#pragma once
// A plain view of one channel or private conversation: topic, chat lines,
// member list and an input line. The full channel and private windows
// (menus, operator tools, file panel, notes) replace it later.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <string>

#include "client/core/client_state.h"

namespace quorix::client {

class ClientCore;
class ChatView;

class TConversationView : public QWidget {
    Q_OBJECT
public:
    TConversationView(ClientCore& core, WindowKind kind, std::string caption,
                      QWidget* parent = nullptr);

    WindowKind kind() const { return kind_; }
    const std::string& caption() const { return caption_; }
    ChatView* chat() const { return chat_; }
    QListWidget* users() const { return users_; }
    QLabel* topic() const { return topic_; }

private:
    void Refresh(Change what);

    ClientCore& core_;
    WindowKind kind_;
    std::string caption_;
    QLabel* topic_;
    ChatView* chat_;
    QListWidget* users_;
    QLineEdit* input_;
};

}  // namespace quorix::client
