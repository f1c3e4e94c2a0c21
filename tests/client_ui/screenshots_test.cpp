// Renders the client's windows to PNG files: a channel window with several
// members and smileys, a private window during a transfer, and the main
// window with its window bar. They go to QUORIX_SCREENSHOTS when it is
// set (docs/screenshots for the README), else to a temporary folder.

#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/file_panel.h"
#include "client/ui/private_form.h"
#include "client/ui/user_list.h"
#include "protocol/server_messages.h"
#include "screenshot_files.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Needs the real server program and is skipped when it has not been built.
TEST(Screenshots, ChannelPrivateAndMainWindows) {
    if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
    TempFolder fallback;
    const auto folder = ScreenshotFolder(fallback);
    std::filesystem::create_directories(folder);
    ServerProcess server({std::string("100\x08") + "alice\x08\x08\x08\x08" + "lobby\x08"});
    ASSERT_TRUE(server.Start());
    // Four clients connect to the server's port. The last argument is profile text written as
    // key=value lines.
    WindowClient alice(server.port(), "alice", 30, "Avatar=12\r\nColor=8388608\r\nSex=2\r\nName=Alice Smith\r\n");
    WindowClient bob(server.port(), "bob", 30, "Avatar=45\r\nColor=32768\r\nSex=1\r\n");
    WindowClient carol(server.port(), "carol", 30, "Avatar=101\r\nColor=128\r\nSex=2\r\n");
    WindowClient dave(server.port(), "dave", 30, "Avatar=163\r\nColor=8421376\r\n");
    // All four must be logged in before any channel exists.
    for (WindowClient* c : {&alice, &bob, &carol, &dave}) ASSERT_TRUE(c->Login());
    // Alice creates the channel with a topic, so her window opens first and the others join
    // afterwards.
    alice.core->RunCommandLine("/join lobby $topic=Friday release party - bring snacks :-)");
    ASSERT_TRUE(WaitFor([&] { return alice.form->FindSubWindow(WindowKind::Channel, "#lobby") != nullptr; }));
    for (WindowClient* c : {&bob, &carol, &dave}) ASSERT_TRUE(c->Join("lobby"));
    auto* a = alice.Window<TChannelForm>(WindowKind::Channel, "#lobby");
    // Waits until all four members are in alice's list before anyone talks.
    ASSERT_TRUE(WaitFor([&] { return a->users()->count() == 4; }));

    const std::pair<WindowClient*, const char*> lines[] = {
        {&bob, "Morning all :-)"},
        {&carol, "Hi bob! Did the build pass? 8-)"},
        {&bob, "Green on every machine :-D"},
        {&dave, "I am off for lunch, back at two :P"},
        {&alice, "Great work, see you at the party <LOVE>"},
        {&carol, "Who brings the cake? :-P"},
    };
    // Each line is typed into its speaker's own input. Pumping 60 ms between lines keeps them in
    // order.
    for (const auto& [who, text] : lines) {
        TypeLine(who->Window<TChannelForm>(WindowKind::Channel, "#lobby")->input(), text);
        Pump(60);
    }
    // Once the last line has reached alice's view, all six lines have been relayed.
    ASSERT_TRUE(WaitFor([&] { return a->chat()->toPlainText().contains("cake"); }));
    // Presence after talking (talking makes a user free again).
    dave.core->SetPresence(kAway);
    carol.core->SetPresence(kBusy);
    // Waits until alice's list shows exactly two users who are not free: dave and carol.
    ASSERT_TRUE(WaitFor([&] {
        const ChannelConversation* lobby = alice.core->state().FindChannel("#lobby");
        const auto& users = lobby->users();
        return std::count_if(users.begin(), users.end(), [](const ChannelUser& u) { return u.state != kFree; }) == 2;
    }));
    // Selecting bob puts a highlighted member in the picture.
    a->users()->Select("bob");
    QMdiSubWindow* channel = alice.form->FindSubWindow(WindowKind::Channel, "#lobby");
    channel->resize(720, 420);
    // The fixed window size and side width give the same picture on every run.
    a->SetSideWidth(150);
    Pump(100);
    EXPECT_TRUE(SaveScreenshot(channel, folder / "client_channel.png"));

    // A private window while carol's files come in, chunk by chunk.
    carol.core->RunCommandLine("/private alice");
    // Carol's own private window opens from the command. Alice's window opens only once carol's
    // message arrives.
    ASSERT_TRUE(WaitFor([&] { return carol.Window<TPrivateForm>(WindowKind::Private, "alice") != nullptr; }));
    TypeLine(carol.Window<TPrivateForm>(WindowKind::Private, "alice")->input(), "Here are the photos from last year ;-\"");
    ASSERT_TRUE(WaitFor([&] { return alice.Window<TPrivateForm>(WindowKind::Private, "carol") != nullptr; }));
    auto* p = alice.Window<TPrivateForm>(WindowKind::Private, "carol");
    ASSERT_TRUE(WaitFor([&] { return p->chat()->toPlainText().contains("photos"); }));
    TypeLine(p->input(), "Thanks! Send them over :-)");
    // The list and the first chunks as the server relays them.
    alice.core->HandleMessage(protocol::BuildInSrFiles({"carol", {{"party_2005.jpg", 48213}, {"cake.png", 20480}}}));
    const std::string chunk(kFileChunkSize, 'x');
    // n takes the values 1, 3 and 5, giving three full-size chunks for the first listed file.
    for (int n = 1; n <= 6; n += 2) alice.core->HandleMessage(protocol::BuildInSFile({"carol", chunk, n}));
    PrivateConversation* pc = alice.core->state().FindPrivate("carol");
    ASSERT_NE(pc, nullptr);
    // Ticks the exchange twice directly. The windowChanged signal after it tells alice's private
    // window that its file exchange changed, so the panel redraws.
    for (int i = 0; i < 2; ++i) pc->exchange().Tick();
    emit alice.core->state().windowChanged(WindowKind::Private, "carol", Change::FileExchange);
    p->ShowNotes(true);
    p->notes()->setPlainText("Photos for the\nparty slideshow");
    QMdiSubWindow* privateChild = alice.form->FindSubWindow(WindowKind::Private, "carol");
    privateChild->resize(720, 460);
    Pump(100);
    EXPECT_TRUE(SaveScreenshot(privateChild, folder / "client_private.png"));

    // The main window with its window bar: server, channel and private windows.
    alice.core->RunCommandLine("/join team");
    ASSERT_TRUE(WaitFor([&] { return alice.form->FindSubWindow(WindowKind::Channel, "#team") != nullptr; }));
    TypeLine(bob.Window<TChannelForm>(WindowKind::Channel, "#lobby")->input(), "alice, are you there?");
    alice.form->resize(1100, 720);
    // Tiles the windows and brings #team forward. Bob's line then lands in #lobby, which is not
    // the shown window, and its bar button is expected to become highlighted.
    alice.form->mdi()->tileSubWindows();
    alice.core->ShowWindow("#team");
    ASSERT_TRUE(WaitFor([&] { return alice.form->ButtonHighlighted("#lobby"); }));
    // Stops the blink timer so the highlighted button cannot toggle off while the window is being
    // grabbed.
    alice.form->blinkTimer().stop();
    Pump(100);
    EXPECT_TRUE(SaveScreenshot(alice.form.get(), folder / "client_main.png"));
}

}  // namespace
}  // namespace quorix::client::uitest
