#pragma once
// The window of one joined channel: topic panel, chat view, input box with
// its smiley and quick-message buttons, and the side panel with the own-nick
// button, the user list and the tools. It draws what the channel's state
// holds; its buttons go through the channel actions.

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>

#include <string>

#include "client/core/client_state.h"

namespace quorix::client {

class ElidedLabel;

class ChatInput;
class ChatView;
class ClientCore;
class ClientDialogs;
class UserList;

class TChannelForm : public QWidget {
    Q_OBJECT
public:
    TChannelForm(ClientCore& core, ClientDialogs& dialogs, std::string caption, QWidget* parent = nullptr);

    const std::string& caption() const { return caption_; }
    ChatView* chat() const { return chat_; }
    ChatInput* input() const { return input_; }
    UserList* users() const { return users_; }
    ElidedLabel* topic() const { return topic_; }
    QToolButton* ownNickButton() const { return ownNick_; }
    QWidget* sidePanel() const { return side_; }
    QWidget* toolsPanel() const { return tools_; }
    QPushButton* toolButton(int languageKey) const;  // ChannelForm 1..5, 20
    QMenu* userMenu() const { return userMenu_; }

    // Button actions (also reached through the menus).
    void WhoIsSelected();
    void ChangeTopicByButton();
    void ChangeTopicByPanel();
    void GiveOpToSelected();
    void TakeOpFromSelected();
    void KickSelected();
    void OpenSelectedPrivate();
    void ShowToolsPanel(bool shown);
    // `KeysPanelRefresh`: own-nick caption, colour and sex icon.
    void KeysPanelRefresh();
    void SetSideWidth(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh(Change what);
    void BuildSidePanel(QSplitter* splitter);
    void BuildOwnNickMenu();
    void ShowOperatorButtons(bool shown);
    ChannelConversation* Channel() const;

    ClientCore& core_;
    ClientDialogs& dialogs_;
    std::string caption_;
    ElidedLabel* topic_;
    ChatView* chat_;
    ChatInput* input_;
    QWidget* side_;
    QToolButton* ownNick_;
    UserList* users_;
    QWidget* tools_;
    QMenu* userMenu_;
    QList<QPushButton*> toolButtons_;
    QList<QAction*> operatorItems_;
};

}  // namespace quorix::client
