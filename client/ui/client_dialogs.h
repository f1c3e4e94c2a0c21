#pragma once
// The small dialogs, created once with the main window and kept between
// uses, and the quick messages with their menu and editor.

#include <QMenu>

#include <filesystem>
#include <functional>
#include <memory>

#include "client/tools/quick_messages.h"
#include "client/ui/box_keeper.h"
#include "client/ui/dialogs/about_box.h"
#include "client/ui/dialogs/change_nick_form.h"
#include "client/ui/dialogs/choosers.h"
#include "client/ui/dialogs/cmd_history_form.h"
#include "client/ui/dialogs/create_channel_form.h"
#include "client/ui/dialogs/find_user_form.h"
#include "client/ui/dialogs/general_dialogs.h"
#include "client/ui/dialogs/history_combo_form.h"
#include "client/ui/dialogs/scripts_form.h"

namespace quorix::client {

class ClientCore;

inline constexpr int kMaxWaitingBoxes = 4;

class ClientDialogs : public QObject {
    Q_OBJECT
public:
    ClientDialogs(ClientCore& core, QWidget* owner);

    TChangeNickForm changeNick;
    TChangeTopicForm changeTopic;
    TCreateChannelForm createChannel;
    TFormAskPsw askPassword;
    TKickUserForm kickUser;
    TChangeAvatarForm changeAvatar;
    TChangeSmileForm changeSmile;
    TCmdHistoryForm cmdHistory;
    TInputForm input;
    TQuestionForm question;
    TMessageForm message;
    TFindUserForm findUser;
    TFingerResults fingerResults;
    TScriptsForm scripts;
    TAboutBox about;

    QuickMessages& quickMessages() { return quick_; }
    // The quick-message menu: nine messages (Alt+1..Alt+9) and the editor (Alt+0).
    void ShowQuickMessageMenu(const QPoint& at, const std::function<void(const QString&)>& insert);
    // The menu's items: the nine quick messages on Alt+1..Alt+9 (an empty
    // one too, so every text keeps its place and shortcut), then the editor.
    void FillQuickMessageMenu(QMenu& menu, const std::function<void(const QString&)>& insert);
    // "Edit "quick" messages": true when confirmed (then saved).
    bool EditQuickMessages();

    // Boxes raised while messages are handled: each is a box of its own,
    // shown without a loop of its own, so reading goes on while it is open,
    // and kept on the topmost modal dialog (see BoxKeeper).
    // `answered` gets Yes or No once (No when the box is closed otherwise).
    // At most kMaxWaitingBoxes wait at once: beyond them a message goes to
    // the server window's log and a question is answered No at once (and
    // nullptr is returned).
    TMessageForm* ShowMessageLater(const QString& caption, const QString& prompt, int picture);
    TQuestionForm* AskLater(const QString& caption, const QString& prompt, int picture,
                            std::function<void(bool yes)> answered);
    // The error box for a file that could not be written or read (never
    // modal: a connection may be waiting meanwhile).
    TMessageForm* ShowWriteError(const std::filesystem::path& file);
    TMessageForm* ShowReadError(const std::filesystem::path& file);

    int waitingBoxes() const { return waitingBoxes_; }

    BoxKeeper& boxes() { return boxes_; }

private:
    // A box made on demand: tagged and coloured like the dialogs made once.
    void Dress(QDialog* box);
    // Counted while it waits; deleted when closed.
    void Track(QDialog* box);

    ClientCore& core_;
    int waitingBoxes_ = 0;
    QuickMessages quick_;
    BoxKeeper boxes_;  // last: it stops watching before the dialogs above go
};

}  // namespace quorix::client
