// The information windows and the shared dialogs: what they show for real
// users and channels, the topic change and the dialogs' key rules.

#include "server/core/server_engine.h"
#include "server/ui/about_form.h"
#include "server/ui/channel_info_form.h"
#include "server/ui/link_label.h"
#include "server/ui/main_form.h"
#include "server/ui/server_ui.h"
#include "server/ui/shared_dialogs.h"
#include "server/ui/stat_form.h"
#include "server/ui/user_info_form.h"
#include "server_ui/ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace quorix::testing {
namespace {

// Reuses ServerWindowsTest unchanged; the name only groups these tests.
class InfoWindowsTest : public ServerWindowsTest {};

// Builds a user with known values, opens its information window by double-clicking it in the main
// user list, and checks the fields from an action queued for that modal window.
TEST_F(InfoWindowsTest, UserInformationShowsTheRecord) {
    StartService();
    auto anna = LoggedIn("anna", 2);
    anna->Join("lobby");
    ASSERT_FALSE(anna->NextWithCode(16).empty());
    anna->Say("lobby", "hello");
    server::tuser* u = engine().state().FindUserByNick("anna");
    ASSERT_NE(u, nullptr);
    // Waits until the server has counted the one channel message, so statistics row 4 shows 1.
    ASSERT_TRUE(PumpUntil([&] { return u->sessionMessages == 1; }));
    server::ServerState::SetOperator(*u, "lobby");
    // 4294967295 is the largest 32-bit unsigned value; row 0 must show it in full.
    u->bytesSent = 4294967295LL;
    // Times are in days, so 2*3600+3*60+4 = 7384 seconds is 7384/86400 days, plus one whole day.
    // Row 14 must then start with "1:" and end with "2:03:04".
    u->lastActivity = datetime::Now() - (1 + (2 * 3600 + 3 * 60 + 4) / 86400.0);
    // Waiting for two rows makes sure anna's item exists before it is searched for.
    ASSERT_TRUE(PumpUntil([&] { return main().userList()->count() == 2; }));

    // Must be queued before the double-click that opens the window. The Escape at its end closes
    // the modal window so DoubleClickItem returns.
    OnNextModal("UserInfoForm", [](QWidget* w) {
        auto& form = *static_cast<server::TUserInfoForm*>(w);
        EXPECT_EQ(form.windowTitle(), "User information");
        EXPECT_EQ(form.value(0)->text(), "anna");
        EXPECT_EQ(form.value(1)->text(), "127.0.0.1");
        EXPECT_EQ(form.value(4)->text(), "anna Real");
        EXPECT_EQ(form.value(5)->text(), "female");
        EXPECT_EQ(form.value(6)->text(), "7");
        EXPECT_EQ(form.emailLink()->target(), "mailto:anna@example.org");
        EXPECT_EQ(form.webLink()->target(), "http://anna.example.org");
        EXPECT_NE(form.colourPatch()->styleSheet().indexOf("#c04020"), -1);  // red in the low byte
        ASSERT_EQ(form.channelsList()->count(), 1);
        EXPECT_EQ(form.channelsList()->item(0)->text(), "#lobby");
        EXPECT_EQ(form.operatorList()->count(), 1);
        QTableWidget* stats = form.statistics();
        EXPECT_EQ(stats->item(0, 0)->text(), "In traffic");
        EXPECT_EQ(stats->item(0, 1)->text(), "4294967295 byte(s)");
        EXPECT_EQ(stats->item(4, 1)->text(), "1");
        EXPECT_TRUE(stats->item(14, 1)->text().startsWith("1:"));
        EXPECT_TRUE(stats->item(14, 1)->text().endsWith("2:03:04")) << stats->item(14, 1)->text().toStdString();
        EXPECT_EQ(stats->item(15, 1)->text(), "Free");
        EXPECT_TRUE(stats->hasFocus());
        KeyClick(w, Qt::Key_Escape);
    });
    QListWidget* users = main().userList();
    // The row is found by name because the test does not fix the list order.
    int row = users->row(users->findItems("anna", Qt::MatchExactly).value(0));
    DoubleClickItem(users, users->model()->index(row, 0));
    // Confirms the queued action ran, so the window did open.
    EXPECT_TRUE(ModalActionsDone());
}

TEST_F(InfoWindowsTest, GoneUserShowsQuestionMarks) {
    server::TUserInfoForm& form = windows().userInfo();
    form.Fill("nobody");
    for (int i = 0; i < server::TUserInfoForm::kValues; ++i) EXPECT_EQ(form.value(i)->text(), "???");
    EXPECT_EQ(form.statistics()->item(0, 1)->text(), "???");
    EXPECT_EQ(form.channelsList()->count(), 0);
}

// A channel joined with a key is listed with '&' instead of '#'. Its window shows the creator, one
// '*' per key character, and the members with the operator first and marked '@'. A topic typed
// into the input dialog fills the field, is set on the server, is logged as a console TOPIC
// command and reaches the members.
TEST_F(InfoWindowsTest, KeyedChannelAndItsTopic) {
    StartService();
    auto boris = LoggedIn("boris");
    auto anna = LoggedIn("anna");
    boris->Join("secret", "pw");
    ASSERT_FALSE(boris->NextWithCode(16).empty());
    anna->Join("secret", "pw");
    ASSERT_FALSE(anna->NextWithCode(16).empty());
    server::ServerState::SetOperator(*engine().state().FindUserByNick("boris"), "secret");
    ASSERT_TRUE(PumpUntil([&] { return main().channelList()->topLevelItemCount() == 1; }));
    QTreeWidget* channels = main().channelList();
    EXPECT_EQ(channels->topLevelItem(0)->text(0), "&secret");

    OnNextModal("ChannelInfoForm", [&](QWidget* w) {
        auto& form = *static_cast<server::TChannelInfoForm*>(w);
        EXPECT_EQ(form.nameValue()->text(), "&secret");
        EXPECT_EQ(form.countValue()->text(), "2");
        // The key "pw" has two characters, hence "**".
        EXPECT_EQ(form.keyValue()->text(), "**");
        EXPECT_EQ(form.creatorValue()->text(), "boris");
        ASSERT_EQ(form.usersList()->count(), 2);
        EXPECT_EQ(form.usersList()->item(0)->text(), "@boris");
        EXPECT_EQ(form.usersList()->item(1)->text(), "anna");
        EXPECT_TRUE(form.okButton()->hasFocus());
        // Queued from inside the channel window for the input dialog that the topic button opens.
        OnNextModal("InputForm", [](QWidget* input) {
            auto& dialog = *static_cast<server::TInputForm*>(input);
            EXPECT_EQ(dialog.windowTitle(), "Change channel topic");
            EXPECT_EQ(dialog.textLabel()->text(), "Input new channel topic:");
            // Selecting everything first makes the typed text replace the current topic.
            dialog.field()->selectAll();
            TypeText(dialog.field(), "quiet please");
            KeyClick(dialog.field(), Qt::Key_Return);
        });
        Click(form.topicButton());
        EXPECT_EQ(form.topicField()->text(), "quiet please");
        Click(form.okButton());
    });
    DoubleClickItem(channels, channels->model()->index(0, 0));
    // The server finds the channel by its bare name, without the '&' the window shows.
    EXPECT_EQ(engine().state().FindChannel("secret")->topic, "quiet please");
    EXPECT_TRUE(LogText().contains("<Command>:TOPIC secret quiet please"));
    EXPECT_FALSE(anna->NextWithCode(22).empty());  // TOPICCHANGED reached the members
}

TEST_F(InfoWindowsTest, GoneChannelShowsQuestionMarks) {
    server::TChannelInfoForm& form = windows().channelInfo();
    form.Fill("#gone");
    EXPECT_EQ(form.nameValue()->text(), "???");
    EXPECT_EQ(form.topicField()->text(), "???");
    EXPECT_EQ(form.usersList()->count(), 0);
}

// OK is disabled while the field holds only spaces, and Return is then ignored. Once the field has
// another character, the text comes back with its spaces kept; Escape gives no value.
TEST_F(InfoWindowsTest, InputDialogRefusesBlanksAndKeepsSpaces) {
    server::ServerUi& ui = windows().ui();
    OnNextModal("InputForm", [](QWidget* w) {
        auto& dialog = *static_cast<server::TInputForm*>(w);
        EXPECT_TRUE(dialog.field()->hasFocus());
        TypeText(dialog.field(), "   ");
        EXPECT_FALSE(dialog.okButton()->isEnabled());
        KeyClick(dialog.field(), Qt::Key_Return);  // ignored while Ok is disabled
        EXPECT_TRUE(dialog.isVisible());
        dialog.field()->setText(" a ");
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        KeyClick(dialog.field(), Qt::Key_Return);
    });
    std::optional<QString> text = ui.AskText("t", "p", QString(), 2);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, " a ");

    OnNextModal("InputForm", [](QWidget* w) { KeyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(ui.AskText("t", "p", "x", 2).has_value());
}

// The dialog opens with No focused, so Return answers no; moving the focus to Yes makes Return
// answer yes.
TEST_F(InfoWindowsTest, QuestionDialogKeys) {
    server::ServerUi& ui = windows().ui();
    OnNextModal("QuestionForm", [](QWidget* w) { KeyClick(w, Qt::Key_Return); });  // No has the focus
    EXPECT_FALSE(ui.AskYesNo("t", "q", 0));
    OnNextModal("QuestionForm", [](QWidget* w) {
        static_cast<server::TQuestionForm*>(w)->yesButton()->setFocus();
        KeyClick(w, Qt::Key_Return);
    });
    EXPECT_TRUE(ui.AskYesNo("t", "q", 0));
}

// The About action opens a modal window whose OK button starts focused.
TEST_F(InfoWindowsTest, AboutWindow) {
    OnNextModal("AboutForm", [](QWidget* w) {
        auto& form = *static_cast<server::TAboutForm*>(w);
        EXPECT_EQ(form.windowTitle(), "About");
        EXPECT_EQ(form.versionLine()->text(), "Version 2.1.0.0 from 16.01.2006");
        EXPECT_TRUE(form.okButton()->hasFocus());
        KeyClick(w, Qt::Key_Return);
    });
    main().action("actAbout")->trigger();
}

// Alt+S opens the statistics window. anna's one JOIN shows as 1 in row 7, and the clear tool, once
// confirmed with Yes, resets it to 0. Afterwards commands.stat exists in the data folder.
TEST_F(InfoWindowsTest, StatisticsWindowShowsEveryKindAndClears) {
    StartService();
    auto anna = LoggedIn("anna");
    anna->Join("lobby");
    ASSERT_FALSE(anna->NextWithCode(16).empty());
    OnNextModal("StatForm", [](QWidget* w) {
        auto& form = *static_cast<server::TStatForm*>(w);
        EXPECT_EQ(form.windowTitle(), "Quorix Server Statistics");
        EXPECT_EQ(form.commandsGrid()->rowCount(), 34);
        EXPECT_EQ(form.commandsGrid()->item(0, 0)->text(), "SFILE");
        EXPECT_EQ(form.commandsGrid()->item(7, 0)->text(), "JOIN");
        EXPECT_EQ(form.commandsGrid()->item(7, 1)->text(), "1");
        // A counted command's cell has the background (192,220,192), and an uncounted one has
        // (252,241,209).
        EXPECT_EQ(form.commandsGrid()->item(7, 1)->background().color(), QColor(192, 220, 192));
        EXPECT_EQ(form.commandsGrid()->item(0, 1)->background().color(), QColor(252, 241, 209));
        EXPECT_EQ(form.usersGrid()->rowCount(), 2);
        EXPECT_EQ(form.usersGrid()->item(1, 0)->text(), "anna");
        EXPECT_EQ(form.toolAction(3)->toolTip(), "Clear statistics");
        OnNextModal("QuestionForm", [](QWidget* q) {
            Click(static_cast<server::TQuestionForm*>(q)->yesButton());
        });
        // Clearing asks first; the queued action clicks Yes, so the JOIN count drops to 0 in the
        // open grid.
        form.toolAction(3)->trigger();
        EXPECT_EQ(form.commandsGrid()->item(7, 1)->text(), "0");
        KeyClick(w, Qt::Key_Escape);
    });
    KeyClick(&main(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(std::filesystem::exists(dataFile("commands.stat")));
}

}  // namespace
}  // namespace quorix::testing
