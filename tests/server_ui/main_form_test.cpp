// The main window driven by keys and mouse: start and stop, the console
// line and its history, the lists of a running service, Exit, the tool bar
// switch and the focus rule.

#include "server/admin/console/command_history.h"
#include "server/ui/cmd_history_form.h"
#include "server/ui/console_panel.h"
#include "server/ui/dashboard_panel.h"
#include "server/ui/hot_key_layer.h"
#include "server/ui/main_form.h"
#include "server/ui/shared_dialogs.h"
#include "server_ui/ui_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace quorix::testing {
namespace {

using server::TMainForm;

class MainFormTest : public ServerWindowsTest {
protected:
    // The command line and the dashboard fields are reached through their panels, so the tests
    // work through the same widgets the user sees.
    QLineEdit* line() { return main().consolePanel()->commandLine(); }
    QString figure(int index) { return main().dashboardPanel()->field(index)->text(); }
    void Type(const QString& command) {
        // The line takes focus before typing so the simulated keys land in it, and Return then
        // runs the command.
        line()->setFocus();
        TypeText(line(), command);
        KeyClick(line(), Qt::Key_Return);
    }
};

TEST_F(MainFormTest, TitleAndTrayHintCarryTheVersion) {
    // The title comes from MainForm key 1, with %1 replaced by the version.
    EXPECT_EQ(main().windowTitle(), "Quorix Server (version 2.1.0.0)");
    EXPECT_TRUE(LogText().contains("Welcome to -=Quorix=- Server"));
    EXPECT_TRUE(LogText().contains("Application started"));
    EXPECT_TRUE(std::filesystem::exists(dir() / "data" / "server.abs"));  // opened by the deferred start
    EXPECT_TRUE(std::filesystem::exists(dir() / "language" / "english.ini"));
}

TEST_F(MainFormTest, StartAndStopWithTheMenuKeysAndTheToolBar) {
    // Dashboard figures show "---" while the service is stopped.
    EXPECT_EQ(figure(0), "---");
    KeyClick(&main(), Qt::Key_F5);  // Server / Start
    ASSERT_TRUE(engine().serverRunning());
    EXPECT_NE(figure(0), "---");
    // The user list refreshes after the engine changes, not during the key press, so the test
    // pumps events until it shows the one entry, "Server".
    ASSERT_TRUE(PumpUntil([&] { return main().userList()->count() == 1; }));
    EXPECT_EQ(main().userList()->item(0)->text(), "Server");
    EXPECT_TRUE(LogText().contains("Server STARTED"));

    KeyClick(&main(), Qt::Key_F8);  // Server / Stop
    EXPECT_FALSE(engine().serverRunning());
    ASSERT_TRUE(PumpUntil([&] { return main().userList()->count() == 0; }));
    // Stopping resets every one of the kFigures dashboard fields, not only the first.
    for (int i = 0; i < server::DashboardPanel::kFigures; ++i) EXPECT_EQ(figure(i), "---") << i;

    // qobject_cast returns null if the action's widget is not a QToolButton, so the ASSERT keeps
    // Click from receiving a null pointer.
    auto* start = qobject_cast<QToolButton*>(main().mainToolBar()->widgetForAction(main().action("tbStart")));
    ASSERT_NE(start, nullptr);
    Click(start);
    EXPECT_TRUE(engine().serverRunning());
    auto* stop = qobject_cast<QToolButton*>(main().mainToolBar()->widgetForAction(main().action("tbStop")));
    Click(stop);
    EXPECT_FALSE(engine().serverRunning());
    // The tool tip comes from the language table, which this check shows.
    EXPECT_EQ(main().action("tbStart")->toolTip(), "Start service");
}

// Start has nothing to do while the service runs: the menu item, the tool
// bar button and the tray item are disabled until Stop.
TEST_F(MainFormTest, StartIsDisabledWhileTheServiceRuns) {
    // These are the three ways to start; the loops below check each of them in every state.
    const char* const starts[] = {"actStart", "tbStart", "trayStart"};
    for (const char* name : starts) EXPECT_TRUE(main().action(name)->isEnabled()) << name;
    KeyClick(&main(), Qt::Key_F5);
    ASSERT_TRUE(engine().serverRunning());
    for (const char* name : starts) EXPECT_FALSE(main().action(name)->isEnabled()) << name;
    EXPECT_TRUE(main().action("actStop")->isEnabled());
    KeyClick(&main(), Qt::Key_F8);
    ASSERT_FALSE(engine().serverRunning());
    for (const char* name : starts) EXPECT_TRUE(main().action(name)->isEnabled()) << name;
}

TEST_F(MainFormTest, ConsoleLineRunsCommandsAndKeepsHistory) {
    // The padded command still runs, and the log echoes it in upper case. The history, however,
    // keeps the raw text with its spaces, as the check below shows.
    Type("  start  ");
    EXPECT_TRUE(engine().serverRunning());
    EXPECT_TRUE(line()->text().isEmpty());
    EXPECT_TRUE(LogText().contains("<Command>:START"));
    Type("ulist");
    EXPECT_TRUE(LogText().contains("List of linked users"));
    Type("nonsense");  // not a command: dropped, not in the history
    server::CommandHistory& history = main().admin().console().history();
    // Only "  start  " and "ulist" count; "nonsense" was dropped.
    ASSERT_EQ(history.count(), 2);
    EXPECT_EQ(history.entries()[0], "  start  ");

    // Up steps from the newest entry back toward the oldest: first "ulist", then "  start  ".
    // Escape then empties the line.
    KeyClick(line(), Qt::Key_Up);
    EXPECT_EQ(line()->text(), "ulist");
    KeyClick(line(), Qt::Key_Up);
    EXPECT_EQ(line()->text(), "  start  ");
    KeyClick(line(), Qt::Key_Escape);
    EXPECT_TRUE(line()->text().isEmpty());

    Type("cls");
    // cls clears the whole log view, including the echo of the cls command itself.
    EXPECT_TRUE(LogText().isEmpty());
}

TEST_F(MainFormTest, HistoryWindowPutsAnEntryIntoTheLine) {
    Type("help");
    Type("vars");
    // The handler is queued before the key that opens the window, because the modal dialog blocks
    // until it is closed.
    OnNextModal("CmdHistoryForm", [](QWidget* w) {
        auto* form = static_cast<server::TCmdHistoryForm*>(w);
        EXPECT_EQ(form->list()->count(), 2);
        // The window opens with the newest entry selected (row 1, "vars"); choosing row 0 and Ok
        // puts "help" into the line.
        EXPECT_EQ(form->list()->currentRow(), 1);
        form->list()->setCurrentRow(0);
        Click(form->okButton());
    });
    KeyClick(&main(), Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(line()->text(), "help");

    OnNextModal("CmdHistoryForm", [](QWidget* w) {
        auto* form = static_cast<server::TCmdHistoryForm*>(w);
        // Clear empties the shared console history itself, not only the list in the window, as the
        // count check after it shows.
        Click(form->clearButton());
        Click(form->okButton());
    });
    Click(main().consolePanel()->historyButton());
    EXPECT_EQ(main().admin().console().history().count(), 0);
}

TEST_F(MainFormTest, AKeyAnywhereGoesToTheCommandLine) {
    // The window must be shown, because hasFocus is only true for widgets in a visible window.
    main().show();
    main().userList()->setFocus();
    // A key that types text in another widget is forwarded to the command line, and the line takes
    // the focus.
    KeyClick(main().userList(), Qt::Key_U, Qt::NoModifier, "u");
    EXPECT_EQ(line()->text(), "u");
    EXPECT_TRUE(line()->hasFocus());
}

// Keys that type nothing, or come with Ctrl/Alt, stay where they were
// pressed: before, a Shift in the log pane went to the line, came back up
// to its parents and was forwarded again until the stack ran out.
TEST_F(MainFormTest, KeysInTheLogPaneNeverLoop) {
    main().show();
    QWidget* log = main().consolePanel()->logView();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString lineAfter;  // what the command line holds afterwards
    };
    // Traced: keys with empty text (modifiers alone, Left, Shift+F3) leave the line empty; Shift+A
    // types "A"; Ctrl+A carries a control character and is not forwarded, so the line stays "A";
    // "b", "!" and the two-byte UTF-8 character then append, in that order.
    const Case cases[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, {}, {}},
        {Qt::Key_Control, Qt::ControlModifier, {}, {}},
        {Qt::Key_Alt, Qt::AltModifier, {}, {}},
        {Qt::Key_Left, Qt::NoModifier, {}, {}},
        {Qt::Key_F3, Qt::ShiftModifier, {}, {}},
        {Qt::Key_A, Qt::ShiftModifier, "A", "A"},
        {Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), "A"},
        {Qt::Key_B, Qt::NoModifier, "b", "Ab"},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", "Ab!"},
        {0, Qt::ShiftModifier, QString::fromUtf8("\xd0\x96"), QString::fromUtf8("Ab!\xd0\x96")},
    };
    for (const Case& c : cases) {
        log->setFocus();
        // The event is sent straight to the log view with sendEvent, without going through focus
        // handling, so the test sees what the log view itself does with each key.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QApplication::sendEvent(log, &press);
        EXPECT_EQ(line()->text(), c.lineAfter) << "key " << c.key;
    }
    // The line's own parents (the console panel) hand nothing back either.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The same Shift goes to the console panel and then to the main window, and neither may change
    // the line.
    QApplication::sendEvent(main().consolePanel(), &shift);
    QApplication::sendEvent(&main(), &shift);
    EXPECT_EQ(line()->text(), QString::fromUtf8("Ab!\xd0\x96"));
}

TEST_F(MainFormTest, ListsShowUsersAndChannels) {
    StartService();
    auto anna = LoggedIn("anna", 2);
    auto boris = LoggedIn("Boris");
    anna->Join("lobby");
    boris->Join("lobby");
    // The second channel is joined with a key and is listed below with "&" instead of "#".
    boris->Join("secret", "pw");
    ASSERT_TRUE(PumpUntil([&] { return main().channelList()->topLevelItemCount() == 2; }));
    // The member count in column 1 can update after the channel row appears, so this needs a
    // second wait.
    ASSERT_TRUE(PumpUntil([&] { return main().channelList()->topLevelItem(0)->text(1) == "2"; }));
    EXPECT_EQ(main().channelList()->topLevelItem(0)->text(0), "#lobby");
    EXPECT_EQ(main().channelList()->topLevelItem(1)->text(0), "&secret");
    ASSERT_TRUE(PumpUntil([&] { return main().userList()->count() == 3; }));
    // The order ignores case: a case-sensitive ASCII sort would put "Boris" and "Server" before
    // "anna".
    EXPECT_EQ(main().userList()->item(0)->text(), "anna");   // alphabetical
    EXPECT_EQ(main().userList()->item(1)->text(), "Boris");
    EXPECT_EQ(main().userList()->item(2)->text(), "Server");
    // Figure 2 counts the users, including the "Server" entry: two clients plus one.
    EXPECT_EQ(figure(2), "3");
}

TEST_F(MainFormTest, ExitAnsweredNoKeepsRunning) {
    // The first Exit is answered with Escape while No has the focus, so the main window stays
    // open.
    OnNextModal("QuestionForm", [](QWidget* w) {
        auto* question = static_cast<server::TQuestionForm*>(w);
        EXPECT_EQ(question->windowTitle(), "Warning!");
        EXPECT_EQ(question->textLabel()->text(), "Do you really want to exit from Quorix Server?");
        EXPECT_TRUE(question->noButton()->hasFocus());
        KeyClick(question, Qt::Key_Escape);
    });
    KeyClick(&main(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(main().isVisible());

    bool closed = false;
    // The closed signal is connected before the second Exit, so the flag records the close.
    QObject::connect(&main(), &TMainForm::closed, [&] { closed = true; });
    OnNextModal("QuestionForm", [](QWidget* w) {
        auto* question = static_cast<server::TQuestionForm*>(w);
        question->yesButton()->setFocus();
        KeyClick(question, Qt::Key_Return);
    });
    KeyClick(&main(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(LogText().contains("Application closed"));
}

TEST_F(MainFormTest, MainToolBarSwitchIsSavedAtOnce) {
    // Shift+F2 toggles the main tool bar, and the new state is written to server.ini at once, not
    // on exit; a second press writes "1" back.
    KeyClick(&main(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(main().mainToolBar()->isVisible());
    EXPECT_FALSE(main().action("actMainToolBar")->isChecked());
    EXPECT_EQ(IniDocument::Load(dir() / "server.ini").ReadString("options", "ShowMainToolBar"), "0");
    KeyClick(&main(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(IniDocument::Load(dir() / "server.ini").ReadString("options", "ShowMainToolBar"), "1");
}

TEST_F(MainFormTest, HotKeyWithoutADisplayIsReported) {
    // The offscreen platform offers no key grab; the start-up box went to the log.
    EXPECT_FALSE(main().hotKey().registered());
    EXPECT_TRUE(LogText().contains("Hot key not registered!"));
}

class BlockedCloseTest : public MainFormTest {
protected:
    // The setting is written into the ini the fixture starts from, so the window is built with the
    // close button blocked.
    void Configure(IniDocument& ini) override { ini.WriteBool("options", "BlockCloseButton", true); }
};

TEST_F(BlockedCloseTest, TitleBarCloseIsRefusedDownStillCloses) {
    // The title-bar close is refused, while the console command "down" still closes the window.
    // The hide happens later, so the test pumps events until the window is hidden.
    main().close();
    EXPECT_TRUE(main().isVisible());
    Type("down");
    ASSERT_TRUE(PumpUntil([&] { return !main().isVisible(); }));
}

}  // namespace
}  // namespace quorix::testing

namespace quorix::testing {
namespace {

// Same fixture as the main-window tests; only the test name groups these context menu cases.
class ContextMenuTest : public ServerWindowsTest {};

TEST_F(ContextMenuTest, KillUserAndDeleteChannelFromTheLists) {
    StartService();
    auto anna = LoggedIn("anna");
    auto boris = LoggedIn("boris");
    boris->Join("lobby");
    // The join must have produced a code-16 message for boris before the lists are read.
    ASSERT_FALSE(boris->NextWithCode(16).empty());
    QListWidget* users = main().userList();
    ASSERT_TRUE(PumpUntil([&] { return users->count() == 3; }));

    // The menu item is queued by its text before the popup opens, because the popup blocks.
    PickFromNextPopup("Kill user (KILL)");
    // Anna's row is found by its exact text, because the list's order decides her row.
    ContextMenuAt(users, users->model()->index(users->row(users->findItems("anna", Qt::MatchExactly).value(0)), 0));
    // Killing from the menu logs the command echo, unlike the channel delete below.
    EXPECT_TRUE(LogText().contains("<Command>:KILL anna"));
    // The engine drops the user after the command, so the test waits rather than checking at once.
    ASSERT_TRUE(PumpUntil([&] { return engine().state().FindUserByNick("anna") == nullptr; }));

    QTreeWidget* channels = main().channelList();
    // With anna killed, only boris's channel "lobby" remains, so it is row 0 of the channel list.
    ASSERT_TRUE(PumpUntil([&] { return channels->topLevelItemCount() == 1; }));
    PickFromNextPopup("Delete channel (DELCHAN)");
    ContextMenuAt(channels, channels->model()->index(0, 0));
    EXPECT_FALSE(LogText().contains("<Command>:DELCHAN"));  // no echo line from the menu
    EXPECT_FALSE(engine().state().ChannelExists("lobby"));
    EXPECT_FALSE(boris->NextWithCode(13).empty());  // KICKED
}

}  // namespace
}  // namespace quorix::testing
