// The main window's rules: listen switches, balloons and flashing, unread
// marks under busy presence, the lock, the close action, presence and the
// quick messages.

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QLabel>
#include <QMenu>

#include "client/tools/notifications.h"
#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/client_dialogs.h"
#include "protocol/server_messages.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// ListenFlagsText output is compared exactly, spaces included.
TEST(Notifications, ListenFlagsAndBalloonRules) {
    userdata u;
    EXPECT_EQ(ListenFlagsText(u), "      ");
    u.listenPrivates = u.listenBroadcasts = true;
    EXPECT_EQ(ListenFlagsText(u), "P  B");
    u.listenChannels = true;
    EXPECT_EQ(ListenFlagsText(u), "PCB");

    // Each row gives presence, the balloons option, the lock and window focus, followed by the
    // expected balloon and flash results. An unfocused free client gets both, and focusing it
    // stops both. Busy stops both, while away still gets both. Turning balloons off keeps only the
    // flash, and a set lock password stops both.
    struct Case {
        std::uint8_t presence;
        bool balloons, locked, focused, balloon, flash;
    };
    const Case cases[] = {
        {kFree, true, false, false, true, true},    {kFree, true, false, true, false, false},
        {kBusy, true, false, false, false, false},  {kAway, true, false, false, true, true},
        {kFree, false, false, false, false, true},  {kFree, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        userdata v;
        v.presence = c.presence;
        v.popupbaloonhint = c.balloons;
        v.lockPassword = c.locked ? "pw" : "";
        EXPECT_EQ(BalloonWanted(v, c.focused), c.balloon) << int(c.presence) << c.balloons << c.locked << c.focused;
        EXPECT_EQ(FlashWanted(v, c.focused, false), c.flash) << int(c.presence) << c.balloons << c.locked << c.focused;
        // Whatever the row, a window that is already flashing is never asked to flash again.
        EXPECT_FALSE(FlashWanted(v, c.focused, true));  // already flashing
    }
    u.lockPassword = "secret";
    // A wrong password keeps the lock; the right one clears lockPassword.
    EXPECT_FALSE(TryUnlock(u, "wrong"));
    EXPECT_TRUE(TryUnlock(u, "secret"));
    EXPECT_TRUE(u.lockPassword.empty());
}

// Each test runs against a freshly started server process and a logged-in client. The test is
// skipped when the server program is missing, and a failed start or login stops it in SetUp.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(server.Start());
        client = std::make_unique<WindowClient>(server.port(), "zoe");
        ASSERT_TRUE(client->Login());
    }
    ServerProcess server;
    std::unique_ptr<WindowClient> client;
};

// The first private message opens the sender's window. Once the server window is shown, a busy
// client with private listening off does not mark that window unread.
TEST_F(MainWindow, BusyWithoutListenPrivatesMarksNothing) {
    ClientCore& core = *client->core;
    core.SetPresence(kBusy);
    core.HandleMessage(protocol::BuildInPrivat({"max", 3, "psst"}));
    ASSERT_NE(core.state().FindPrivate("max"), nullptr);
    core.ShowWindow("127.0.0.1");
    core.HandleMessage(protocol::BuildInPrivat({"max", 3, "still there?"}));
    EXPECT_FALSE(core.state().FindPrivate("max")->unread);
    // Listen switch 0 is the private one and shows as "P" in the panel. With it on, the next
    // message marks the window unread and highlights its button.
    client->form->SetListen(0, true);
    EXPECT_EQ(client->form->listenFlagsPanel()->text(), "P    ");
    core.HandleMessage(protocol::BuildInPrivat({"max", 3, "hello?"}));
    EXPECT_TRUE(core.state().FindPrivate("max")->unread);
    EXPECT_TRUE(client->form->ButtonHighlighted("max"));
    // The blink timer clears the mark once the window's button is pressed.
    core.ShowWindow("max");
    // The tick is called by hand after the private window is shown, so the test need not wait for
    // the timer.
    client->form->BlinkTick();
    EXPECT_FALSE(core.state().FindPrivate("max")->unread);
}

TEST_F(MainWindow, LockAsksForThePasswordOnRestore) {
    TMainForm& form = *client->form;
    // An empty password only hides; restoring asks for nothing.
    ModalAnswerer empty([](QWidget* modal) {
        auto* input = qobject_cast<TInputForm*>(modal);
        if (!input || input->windowTitle() != "Lock Quorix Client") return false;
        input->accept();
        return true;
    });
    form.Lock();
    EXPECT_TRUE(client->core->user().lockPassword.empty());
    form.RestoreFromTray();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindow, LockedClientStaysHiddenOnAWrongPassword) {
    TMainForm& form = *client->form;
    std::string typed = "s3cret";
    // typed is captured by reference, so each later change decides what the next password dialog
    // receives.
    ModalAnswerer answer([&typed](QWidget* modal) {
        auto* input = qobject_cast<TInputForm*>(modal);
        if (!input) return false;
        input->edit()->setText(QString::fromStdString(typed));
        input->accept();
        return true;
    });
    form.Lock();
    EXPECT_EQ(client->core->user().lockPassword, "s3cret");
    // Notifications do not restore a locked client.
    client->core->user().popupOnPrivateChat = true;
    client->core->HandleMessage(protocol::BuildInPrivat({"max", 3, "wake up"}));
    Pump(50);
    EXPECT_FALSE(form.isVisible() && !form.isMinimized());
    // A wrong guess leaves the client hidden; the right password shows it and clears the lock.
    typed = "guess";
    form.RestoreFromTray();
    EXPECT_FALSE(form.isVisible() && !form.isMinimized());
    typed = "s3cret";
    form.RestoreFromTray();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(client->core->user().lockPassword.empty());
}

TEST_F(MainWindow, CloseActionTwoHidesAndExitStillEnds) {
    // With close action 2, closing leaves the server window open until Quit is called.
    client->core->user().actionclose = 2;
    client->form->close();
    EXPECT_TRUE(client->core->state().serverWindowOpen);  // not shut down
    client->core->Quit();
    EXPECT_FALSE(client->core->state().serverWindowOpen);
}

TEST_F(MainWindow, PresenceMenuSendsState) {
    QMenu* menu = client->form->presenceMenu();
    // The third menu action is the away one. aboutToShow is emitted by hand to run the refresh
    // that ticks the current presence.
    QAction* away = menu->actions().at(2);
    away->trigger();
    EXPECT_EQ(client->core->user().presence, kAway);
    emit menu->aboutToShow();
    EXPECT_TRUE(away->isChecked());
}

TEST_F(MainWindow, QuickMessageGoesIntoThePressedWindow) {
    // Slot 1 of the list is inserted by number 2, so the number passed is one above the index. The
    // channel window is shown first so that it is the target.
    client->form->dialogs().quickMessages()[1] = "See you later!";
    ASSERT_TRUE(client->Join("quick"));
    client->core->ShowWindow("#quick");
    client->form->InsertQuickMessage(2);
    auto* channel = client->Window<TChannelForm>(WindowKind::Channel, "#quick");
    EXPECT_EQ(channel->input()->toPlainText(), "See you later!");
}

TEST_F(MainWindow, FindUserShowsTheServersAnswer) {
    // A registered user (a password registers on first login) to be found.
    WindowClient registered(server.port(), "reggie", 30, "Password=pw\r\nName=Reg Gie\r\n");
    ASSERT_TRUE(registered.Login());
    TFindUserForm& find = client->form->dialogs().findUser;
    find.Open();
    // The find button stays disabled until a search box has text.
    EXPECT_FALSE(find.findButton()->isEnabled());
    find.box(0)->setText("reggie");
    EXPECT_TRUE(find.findButton()->isEnabled());
    find.Find();
    TFingerResults& results = client->form->dialogs().fingerResults;
    // The results window opens only when the server answers, so the test waits for it. Column 0
    // holds the nick and column 1 the name, and accepting the window returns the list purpose to
    // the server window.
    ASSERT_TRUE(WaitFor([&] { return results.isVisible(); }));
    ASSERT_GE(results.list()->topLevelItemCount(), 1);
    EXPECT_EQ(results.list()->topLevelItem(0)->text(0), "reggie");
    EXPECT_EQ(results.list()->topLevelItem(0)->text(1), "Reg Gie");
    results.accept();
    EXPECT_EQ(client->core->user().purpose, ListPurpose::ServerWindow);
}

}  // namespace
}  // namespace quorix::client::uitest
