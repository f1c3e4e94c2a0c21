#pragma once
// The small dialogs, created once with the main window and kept between
// uses, and the quick messages with their menu and editor.

#include <QMenu>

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
    // The menu's items: one per quick message that has a text (empty slots
    // are left out, each kept on its own Alt+digit), then the editor.
    void FillQuickMessageMenu(QMenu& menu, const std::function<void(const QString&)>& insert);
    // "Edit "quick" messages": true when confirmed (then saved).
    bool EditQuickMessages();

    // Boxes raised while messages are handled: each is a box of its own,
    // shown without a loop of its own, so reading goes on while it is open,
    // and kept on the topmost modal dialog (see BoxKeeper).
    // `answered` gets Yes or No once (No when the box is closed otherwise).
    TMessageForm* ShowMessageLater(const QString& caption, const QString& prompt, int picture);
    TQuestionForm* AskLater(const QString& caption, const QString& prompt, int picture,
                            std::function<void(bool yes)> answered);

    BoxKeeper& boxes() { return boxes_; }

private:
    ClientCore& core_;
    QuickMessages quick_;
    BoxKeeper boxes_;  // last: it stops watching before the dialogs above go
};

}  // namespace quorix::client
