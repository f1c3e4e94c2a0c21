// Pictures of the main window (running, with users and channels), the
// Options window and the server settings window, rendered offscreen.
// QUORIX_SCREENSHOTS=<folder> keeps them there (docs/screenshots of the
// project); otherwise they go to a temporary folder and are only checked.

#include "server/core/accounts/chat_services.h"
#include "server/ui/chat_settings_form.h"
#include "server/ui/console_panel.h"
#include "server/ui/main_form.h"
#include "server/ui/operators_page.h"
#include "server/ui/options_form.h"
#include "server/ui/restrictions_page.h"
#include "server_ui/ui_fixture.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>

namespace quorix::testing {
namespace {

// The settings give every page shown in the pictures its text, and the info lines are separated by
// \f, as server.ini stores them.
class ScreenshotsTest : public ServerWindowsTest {
protected:
    void Configure(IniDocument& ini) override {
        ini.WriteString("server", "name", "Quorix demo server");
        ini.WriteString("server", "admin", "Administrator");
        ini.WriteString("server", "email", "admin@example.org");
        ini.WriteString("server", "url", "http://chat.example.org");
        ini.WriteString("server", "info", "Welcome to the demo server!\fBe nice.\f");
        ini.WriteBool("options", "remoteadm", true);
    }
    // The picture must be non-null and wider than 300 pixels before it is saved as PNG.
    void Save(QWidget* window, const char* name) {
        QPixmap picture = window->grab();
        ASSERT_FALSE(picture.isNull());
        ASSERT_GT(picture.width(), 300);
        // Without QUORIX_SCREENSHOTS, the picture goes into the fixture's temporary directory.
        QString folder = qEnvironmentVariable("QUORIX_SCREENSHOTS", dir_.path());
        ASSERT_TRUE(picture.save(folder + "/" + name, "PNG")) << name;
    }
    QTemporaryDir dir_;
};

TEST_F(ScreenshotsTest, MainOptionsAndSettingsWindows) {
    main().resize(1100, 720);
    main().show();
    StartService();
    std::vector<std::unique_ptr<UiClient>> clients;
    const char* nicks[] = {"anna", "boris", "clara", "dmitri", "elena"};
    for (const char* nick : nicks) clients.push_back(LoggedIn(nick, nick[0] == 'b' || nick[0] == 'd' ? 1 : 2));
    clients[0]->Join("lobby", "", "Talk about anything");
    clients[1]->Join("lobby");
    clients[2]->Join("lobby");
    clients[3]->Join("developers", "", "Builds, tests and releases");
    clients[4]->Join("developers");
    clients[1]->Join("backroom", "pw", "Members only");
    // Each client's code-16 message is read before the chat lines are sent.
    for (auto& c : clients) c->NextWithCode(16);
    clients[0]->Say("lobby", "Hello everybody!");
    clients[1]->Say("lobby", "Hi Anna");
    clients[3]->Say("developers", "Build is green");
    // Six users (five clients plus "Server") and three channels must be listed before the picture
    // is taken.
    ASSERT_TRUE(PumpUntil([&] { return main().userList()->count() == 6 && main().channelList()->topLevelItemCount() == 3; }));
    main().consolePanel()->commandLine()->setFocus();
    TypeText(main().consolePanel()->commandLine(), "clist");
    // The clist command fills the log pane with the channel list for the picture.
    KeyClick(main().consolePanel()->commandLine(), Qt::Key_Return);
    PumpFor(1200);  // one tick of the dashboard timer
    Save(&main(), "server_main.png");

    server::TOptionsForm& options = windows().options();
    // The Options window is filled and shown directly, not through Alt+O, so no modal loop blocks
    // the grab.
    options.FillFromSettings();
    options.ShowPage(0);
    options.show();
    // A short pump lets the shown window lay itself out and paint before it is grabbed.
    PumpFor(50);
    Save(&options, "server_options.png");
    options.hide();

    server::toperator op;
    op.nickname = "anna";
    op.hostName = "localhost";
    op.channels = std::string("lobby") + '\x08';
    op.matchNick = 1;
    op.matchHost = 1;
    // The operator is added before FillPages, so the operators page lists anna.
    engine().services().operators.AddOperator(op);
    server::TChatSettingsForm& settings = windows().chatSettings();
    settings.FillPages();
    // The window opens on the operators tab, so the picture shows that list.
    settings.tabs()->setCurrentIndex(server::TChatSettingsForm::kOperators);
    settings.show();
    PumpFor(50);
    Save(&settings, "server_settings.png");
    settings.hide();
}

}  // namespace
}  // namespace quorix::testing
