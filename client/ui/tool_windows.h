#pragma once
// The client's tool windows, created once with the main window: the servers
// list and the connection wizard, the favourite channels, the SMS window
// with its phone book and templates, the short-message windows and the
// search over the chat logs. The
// main window calls the Open/Show operations from its menus.

#include <QObject>

#include <memory>

#include "client/tools/sms_pictures.h"
#include "client/ui/connection_wizard_form.h"
#include "client/ui/favorite_channels_form.h"
#include "client/ui/log_search_form.h"
#include "client/ui/serv_list_form.h"
#include "client/ui/short_message_forms.h"
#include "client/ui/sms_mobile_form.h"

namespace quorix::client {

class ClientCore;
class ClientDialogs;

class ToolWindows : public QObject {
    Q_OBJECT
public:
    ToolWindows(ClientCore& core, ClientDialogs& dialogs, QWidget* owner);
    ~ToolWindows() override;

    SmsPictures pictures;  // before the windows that show them
    TServListForm servList;
    TConnectionWizardForm wizard;
    TFavoriteChannelsForm favorites;
    TSMSMobileForm sms;
    TSMSForm shortMessage;
    TGetSMSForm incoming;
    LogSearchForm logSearch;

    // The servers list over the client's list, searching on `typedPort`.
    // Ok stores the list in memory (Host dropped when it fell off the end)
    // and returns the grid row chosen; Cancel returns -1 and keeps it.
    int EditServersList(int typedPort);
    // The same over any list (the options dialog's working copy): Ok writes
    // the edited list back into `servers` and returns the chosen row.
    int EditServerEntries(std::vector<ServerEntry>& servers, int typedPort, int chosenRow = -1);
    // The start-up's wizard, shown without blocking: Ok stores the fields,
    // writes client.ini and connects when AutoConnect is on; Cancel leaves
    // the client unconnected.
    void ShowConnectionWizard();
    void OnWizardFinished(int result);

    // The menu commands.
    void OpenFavorites();
    void OpenSms();
    void OpenShortMessage();
    void OpenLogSearch() { logSearch.Open(); }

private:
    ClientCore& core_;
    ClientDialogs& dialogs_;
};

}  // namespace quorix::client
