#pragma once
// The window of a private conversation: header with the peer's avatar, sex
// icon, name and e-mail, the conversation, the notes pad, the input box and
// the file panel.

#include <QElapsedTimer>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <string>

#include "client/core/client_state.h"

namespace quorix::client {

class ChatInput;
class ElidedLabel;
class ChatView;
class ClientCore;
class ClientDialogs;
class FilePanel;

inline constexpr int kFilePanelHeight = 112;
inline constexpr int kNotesWidth = 160;

class TPrivateForm : public QWidget {
    Q_OBJECT
public:
    TPrivateForm(ClientCore& core, ClientDialogs& dialogs, std::string nick, QWidget* parent = nullptr);

    const std::string& caption() const { return caption_; }
    ChatView* chat() const { return chat_; }
    ChatInput* input() const { return input_; }
    QPlainTextEdit* notes() const { return notes_; }
    // The entries of the notes' context menu (clear, copy, save to a file).
    void FillNotesMenu(QMenu& menu);
    FilePanel* filePanel() const { return files_; }
    ElidedLabel* nameLabel() const { return name_; }
    ElidedLabel* emailLabel() const { return email_; }
    QLabel* avatarLabel() const { return avatar_; }
    QPushButton* filesButton() const { return filesButton_; }

    void ShowFilePanel(bool shown);
    void ShowNotes(bool shown);
    int notesWidth() const;
    void SetNotesWidth(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh(Change what);
    PrivateConversation* Conversation() const;

    ClientCore& core_;
    ClientDialogs& dialogs_;
    std::string caption_;
    QLabel* avatar_;
    QLabel* sex_;
    ElidedLabel* name_;
    ElidedLabel* email_;
    QPushButton* filesButton_;
    ChatView* chat_;
    ChatInput* input_;
    QWidget* notesPanel_;
    QPlainTextEdit* notes_;
    FilePanel* files_;
    // The panel is redrawn at most every 100 ms while chunks stream in.
    QElapsedTimer lastPanelRefresh_;
    int lastExchangeMode_ = 0;
};

}  // namespace quorix::client
