/*
 * Builds each tool window once over the shared core and dialogs, and routes the main window's menu
 * commands to them. The SMS and short-message windows are modeless: when already on screen they
 * are only raised, so their typed text survives, while the favourites dialog runs modally. Both
 * server-list editors reuse one TServListForm and copy its working list out only on Ok.
 */
#include "client/ui/tool_windows.h"

#include "client/core/client_core.h"
#include "client/ui/client_dialogs.h"

namespace quorix::client {

ToolWindows::ToolWindows(ClientCore& core, ClientDialogs& dialogs, QWidget* owner)
    : QObject(owner),
      servList(core.texts(), dialogs, owner),
      wizard(core.texts(), [this](int port) { return EditServersList(port); }, owner),
      favorites(core, dialogs, owner),
      sms(core, dialogs, owner),
      shortMessage(core, pictures, owner),
      incoming(core, pictures, owner),
      logSearch(core, owner),
      core_(core),
      dialogs_(dialogs) {
    // The picture file's path is computed only at first use, from the core's temp folder at that
    // time.
    pictures.LoadOnFirstUse([&core] { return core.folders().temp / kPictureFile; });
    // The wizard is opened without blocking, so its outcome arrives through this signal.
    connect(&wizard, &QDialog::finished, this, &ToolWindows::OnWizardFinished);
}

ToolWindows::~ToolWindows() = default;


void ToolWindows::OpenFavorites() {
    favorites.Open();
    favorites.exec();
}

void ToolWindows::OpenSms() {
    if (sms.isVisible()) return sms.raise();
    sms.Open();
    sms.show();
}

void ToolWindows::OpenShortMessage() {
    if (shortMessage.isVisible()) return shortMessage.raise();
    shortMessage.Open();
    shortMessage.show();
}

int ToolWindows::EditServerEntries(std::vector<ServerEntry>& servers, int typedPort, int chosenRow) {
    servList.Open(servers, core_.user().port, [typedPort] { return typedPort; }, chosenRow);
    if (servList.exec() != QDialog::Accepted) return -1;
    servers = servList.working();
    return servList.selectedRow();
}

int ToolWindows::EditServersList(int typedPort) {
    userdata& u = core_.user();
    // The preselected grid row is hostIndex less one, so a hostIndex of 3 preselects row 2.
    servList.Open(u.servers, u.port, [typedPort] { return typedPort; }, u.hostIndex - 1);
    if (servList.exec() != QDialog::Accepted) return -1;
    // The old list is kept for HostAfterListEdit; Host is recomputed only when the index it
    // returns differs.
    const std::vector<ServerEntry> before = u.servers;
    u.servers = servList.working();
    const int host = HostAfterListEdit(before, u.hostIndex, u.servers);
    if (host != u.hostIndex) {
        u.hostIndex = host;
        u.host = CurrentServerAddress(u);
    }
    return servList.selectedRow();
}

void ToolWindows::ShowConnectionWizard() {
    if (wizard.isVisible()) return;
    wizard.Open(core_.user());
    wizard.open();  // modal for the user, but the event loop (and the connection) keeps running
}

void ToolWindows::OnWizardFinished(int result) {
    if (result != QDialog::Accepted) return;
    ApplyWizard(core_.user(), wizard.fields());
    core_.SaveSettings();
    if (core_.user().AutoConnect) core_.Connect();
}

}  // namespace quorix::client
