// Two windowed clients through the real server: chat in channel windows, a
// private conversation, files exchanged intact, transfers broken by either
// side or by a peer that leaves, and a kick that closes the window.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMdiSubWindow>

#include <cstdio>

#include "client/core/renderer.h"
#include "client/tools/file_actions.h"
#include "client/ui/elided_text.h"
#include "client/ui/channel_form.h"
#include "client/ui/chat_input.h"
#include "client/ui/chat_view.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/file_panel.h"
#include "client/ui/private_form.h"
#include "client/ui/user_list.h"
#include "windows_fixture.h"

namespace quorix::client::uitest {
namespace {

// Bytes 0..255 repeated (0x08 and 0x7B included), `size` long.
std::string FileBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

class TwoClients : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
        ASSERT_TRUE(server.Start());
        alice = std::make_unique<WindowClient>(server.port(), "alice", stallSeconds);
        bob = std::make_unique<WindowClient>(server.port(), "bob", stallSeconds);
        ASSERT_TRUE(alice->Login());
        ASSERT_TRUE(bob->Login());
    }
    void TearDown() override {
        bob.reset();
        alice.reset();
    }
    // Both in #lobby, each seeing the other.
    void MeetInLobby() {
        ASSERT_TRUE(alice->Join("lobby"));
        ASSERT_TRUE(bob->Join("lobby"));
        ASSERT_TRUE(WaitFor([&] { return Lobby(*alice)->users()->count() == 2; }));
    }
    TChannelForm* Lobby(WindowClient& c) { return c.Window<TChannelForm>(WindowKind::Channel, "#lobby"); }
    // Alice opens a private window with bob and offers `files`; bob accepts.
    TPrivateForm* OfferFiles(const std::vector<std::filesystem::path>& files) {
        alice->core->RunCommandLine("/private bob");
        EXPECT_TRUE(WaitFor([&] { return alice->Window<TPrivateForm>(WindowKind::Private, "bob") != nullptr; }));
        TPrivateForm* window = alice->Window<TPrivateForm>(WindowKind::Private, "bob");
        window->ShowFilePanel(true);
        for (const auto& f : files) window->filePanel()->AddFile(QString::fromStdString(f.string()));
        {
            // The same file again: "This file already exist!", and still one row for it.
            ModalAnswerer warning([](QWidget* modal) {
                if (modal->windowTitle() != "Warning!") return false;
                modal->close();
                return true;
            });
            window->filePanel()->AddFile(QString::fromStdString(files.front().string()));
            EXPECT_EQ(warning.answered, 1);
        }
        EXPECT_EQ(window->filePanel()->grid()->rowCount(), static_cast<int>(files.size()));
        EXPECT_TRUE(window->filePanel()->sendButton()->isEnabled());
        window->filePanel()->sendButton()->click();
        return window;
    }
    const FileExchange* Exchange(WindowClient& c, const std::string& peer) {
        const PrivateConversation* pc = c.core->state().FindPrivate(peer);
        return pc ? &pc->exchange() : nullptr;
    }
    bool ChatHas(ChatView* view, const QString& text) { return view && view->toPlainText().contains(text); }

    int stallSeconds = 30;
    ServerProcess server;
    std::unique_ptr<WindowClient> alice, bob;
    // The last file offer question asked, answered with "Yes".
    QString offerAsked;
    ModalAnswerer yes{[this](QWidget* modal) {
        if (auto* question = qobject_cast<TQuestionForm*>(modal)) {
            offerAsked = question->prompt()->text();
            question->yesButton()->click();
            return true;
        }
        return false;
    }};
};

TEST_F(TwoClients, ChatInChannelWindows) {
    MeetInLobby();
    TChannelForm* a = Lobby(*alice);
    TChannelForm* b = Lobby(*bob);
    EXPECT_EQ(b->users()->count(), 2);
    EXPECT_EQ(a->ownNickButton()->text(), "alice");

    TypeLine(a->input(), "hello bob :-)");
    ASSERT_TRUE(WaitFor([&] { return ChatHas(b->chat(), "alice> hello bob "); }));
    EXPECT_TRUE(b->chat()->toHtml().contains("smiley:"));
    EXPECT_TRUE(a->input()->toPlainText().isEmpty());
    // The own line comes back from the server.
    EXPECT_TRUE(WaitFor([&] { return ChatHas(a->chat(), "alice> hello bob "); }));

    // Two lines go out as one message with CR LF.
    TypeLine(b->input(), "one\ntwo");
    ASSERT_TRUE(WaitFor([&] { return ChatHas(a->chat(), "two"); }));
    EXPECT_TRUE(a->chat()->toPlainText().contains("one"));

    // Enter in an empty box sends nothing.
    const QString before = a->chat()->toPlainText();
    TypeLine(b->input(), "");
    Pump(200);
    EXPECT_EQ(a->chat()->toPlainText(), before);

    // Bob's line marks alice's lobby unread when another window is active.
    alice->core->ShowWindow("127.0.0.1");
    TypeLine(b->input(), "ping");
    ASSERT_TRUE(WaitFor([&] { return alice->core->state().FindChannel("#lobby")->unread; }));
    EXPECT_TRUE(alice->form->blinkTimer().isActive());

    // Closing the window leaves the channel: bob sees it.
    alice->form->FindSubWindow(WindowKind::Channel, "#lobby")->close();
    EXPECT_EQ(alice->form->FindSubWindow(WindowKind::Channel, "#lobby"), nullptr);
    EXPECT_TRUE(WaitFor([&] { return b->users()->count() == 1; }));
}

TEST_F(TwoClients, PrivateConversationFromTheUserList) {
    MeetInLobby();
    TChannelForm* a = Lobby(*alice);
    ASSERT_TRUE(a->users()->Select("bob"));
    a->OpenSelectedPrivate();
    TPrivateForm* window = alice->Window<TPrivateForm>(WindowKind::Private, "bob");
    ASSERT_NE(window, nullptr);
    TypeLine(window->input(), "just for you");
    ASSERT_TRUE(WaitFor([&] { return bob->Window<TPrivateForm>(WindowKind::Private, "alice") != nullptr; }));
    TPrivateForm* other = bob->Window<TPrivateForm>(WindowKind::Private, "alice");
    ASSERT_TRUE(WaitFor([&] { return ChatHas(other->chat(), "just for you"); }));
    EXPECT_TRUE(ChatHas(window->chat(), "just for you"));  // drawn at once on the sender's side
    // The WHOIS reply fills the header.
    EXPECT_TRUE(WaitFor([&] { return window->nameLabel()->fullText().startsWith("bob"); }));

    // Notes are kept per peer from one opening to the next.
    window->notes()->setPlainText("call bob on Friday");
    alice->form->FindSubWindow(WindowKind::Private, "bob")->close();
    EXPECT_EQ(ReadBytes(alice->core->folders().temp / "$bob$notes.tmp"), "call bob on Friday");
    a->OpenSelectedPrivate();
    window = alice->Window<TPrivateForm>(WindowKind::Private, "bob");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->notes()->toPlainText(), "call bob on Friday");

    // Selecting oneself and giving operator status sends nothing (and needs op anyway).
    ASSERT_TRUE(a->users()->Select("alice"));
    a->OpenSelectedPrivate();
    EXPECT_EQ(alice->form->FindSubWindow(WindowKind::Private, "alice"), nullptr);
}

TEST_F(TwoClients, FilesOfSeveralChunksArriveIntact) {
    MeetInLobby();
    TempFolder source;
    // Several chunks, a size not a multiple of the chunk size, an exact chunk and an empty file.
    const std::pair<std::string, std::size_t> files[] = {
        {"photo.bin", 3 * kFileChunkSize + 4321}, {"exact.bin", kFileChunkSize}, {"empty.txt", 0}};
    std::vector<std::filesystem::path> paths;
    for (const auto& [name, size] : files) {
        WriteBytes(source.path() / name, FileBytes(size));
        paths.push_back(source.path() / name);
    }
    // A file of that name in the Files folder stays: the new one takes a free name.
    WriteBytes(bob->core->folders().files / "photo.bin", "old content");
    TPrivateForm* window = OfferFiles(paths);

    ASSERT_TRUE(WaitFor([&] { return ChatHas(window->chat(), "All files sended"); }));
    TPrivateForm* other = bob->Window<TPrivateForm>(WindowKind::Private, "alice");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ChatHas(other->chat(), "All files recieved"); }));
    // The question named the files, through the server.
    EXPECT_EQ(offerAsked.toStdString(), "User alice want send to you files. Are you accepted ?\n"
                                        "photo.bin (34 KB)\nexact.bin (9.8 KB)\nempty.txt (0 bytes)");
    EXPECT_EQ(ReadBytes(bob->core->folders().files / "photo.bin"), "old content");
    const std::string savedAs[] = {"photo (1).bin", "exact.bin", "empty.txt"};
    int i = 0;
    for (const auto& [name, size] : files) {
        const std::string received = ReadBytes(bob->core->folders().files / savedAs[i++]);
        EXPECT_EQ(received.size(), size) << name;
        EXPECT_EQ(Checksum(received), Checksum(FileBytes(size))) << name;
    }
    // Both panels are idle again.
    EXPECT_TRUE(Exchange(*alice, "bob")->idle());
    EXPECT_TRUE(Exchange(*bob, "alice")->idle());
    EXPECT_FALSE(window->filePanel()->breakButton()->isEnabled());
    EXPECT_TRUE(window->filePanel()->addButton()->isEnabled());
    EXPECT_EQ(window->filePanel()->progress()->value(), 100);  // the finished exchange stays on show
}

// One large file, timed from the offer to the last chunk written.
TEST_F(TwoClients, TransferSpeedThroughTheServer) {
    MeetInLobby();
    TempFolder source;
    const std::size_t size = 32 * 1024 * 1024 + 77;
    WriteBytes(source.path() / "big.bin", FileBytes(size));
    QElapsedTimer clock;
    clock.start();
    OfferFiles({source.path() / "big.bin"});
    ASSERT_TRUE(WaitFor([&] {
        const PrivateConversation* pc = bob->core->state().FindPrivate("alice");
        return pc && ChatHas(bob->Window<TPrivateForm>(WindowKind::Private, "alice")->chat(), "All files recieved");
    }, 120000));
    const double seconds = clock.nsecsElapsed() / 1e9;
    EXPECT_EQ(Checksum(ReadBytes(bob->core->folders().files / "big.bin")), Checksum(FileBytes(size)));
    std::printf("[ speed    ] %zu bytes in %.2f s: %.2f MB/s, %zu chunks, %.1f us per chunk round trip\n", size,
                seconds, size / seconds / 1e6, size / kFileChunkSize + 1, seconds * 1e6 / (size / kFileChunkSize + 1));
}

// Breaks once some bytes have arrived but not all.
void BreakMidway(TwoClients* test, WindowClient& breaker, const std::string& peer, WindowClient& receiver,
                 const std::string& sender) {
    ASSERT_TRUE(WaitFor([&] {
        const PrivateConversation* pc = receiver.core->state().FindPrivate(sender);
        return pc && !pc->exchange().idle() && pc->exchange().progress() > 0;
    }, 60000));
    TPrivateForm* window = breaker.Window<TPrivateForm>(WindowKind::Private, peer);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->filePanel()->breakButton()->isEnabled());
    window->filePanel()->breakButton()->click();
    (void)test;
}

TEST_F(TwoClients, SenderBreaksTheTransfer) {
    MeetInLobby();
    TempFolder source;
    const std::size_t size = 40 * 1024 * 1024;
    WriteBytes(source.path() / "huge.bin", FileBytes(size));
    TPrivateForm* window = OfferFiles({source.path() / "huge.bin"});
    BreakMidway(this, *alice, "bob", *bob, "alice");
    EXPECT_TRUE(Exchange(*alice, "bob")->idle());
    EXPECT_TRUE(ChatHas(window->chat(), "Files exchange breaked"));
    ASSERT_TRUE(WaitFor([&] { return Exchange(*bob, "alice")->idle(); }));
    EXPECT_TRUE(ChatHas(bob->Window<TPrivateForm>(WindowKind::Private, "alice")->chat(), "Files exchange breaked"));
    // The partly written file stays on disk, closed.
    const auto partial = std::filesystem::file_size(bob->core->folders().files / "huge.bin");
    EXPECT_GT(partial, 0u);
    EXPECT_LT(partial, size);
    EXPECT_FALSE(window->filePanel()->breakButton()->isEnabled());
}

TEST_F(TwoClients, ReceiverBreaksTheTransfer) {
    MeetInLobby();
    TempFolder source;
    WriteBytes(source.path() / "huge.bin", FileBytes(40 * 1024 * 1024));
    TPrivateForm* window = OfferFiles({source.path() / "huge.bin"});
    BreakMidway(this, *bob, "alice", *bob, "alice");
    EXPECT_TRUE(Exchange(*bob, "alice")->idle());
    ASSERT_TRUE(WaitFor([&] { return Exchange(*alice, "bob")->idle(); }));
    EXPECT_TRUE(ChatHas(window->chat(), "Files exchange breaked"));
    EXPECT_TRUE(window->filePanel()->addButton()->isEnabled());
}

TEST_F(TwoClients, PeerThatDisconnectsEndsTheTransferOnBothSides) {
    MeetInLobby();
    TempFolder source;
    WriteBytes(source.path() / "huge.bin", FileBytes(40 * 1024 * 1024));
    TPrivateForm* window = OfferFiles({source.path() / "huge.bin"});
    ASSERT_TRUE(WaitFor([&] {
        const FileExchange* e = Exchange(*bob, "alice");
        return e && e->progress() > 0;
    }, 60000));
    bob->core->RunCommandLine("/stop");
    // Bob's side: the private windows are gone, so are their open files.
    EXPECT_EQ(bob->form->FindSubWindow(WindowKind::Private, "alice"), nullptr);
    const auto partial = std::filesystem::file_size(bob->core->folders().files / "huge.bin");
    EXPECT_GT(partial, 0u);
    // Alice's side: the server's QUIT ends it.
    ASSERT_TRUE(WaitFor([&] { return Exchange(*alice, "bob")->idle(); }));
    EXPECT_TRUE(ChatHas(window->chat(), "Files exchange breaked"));
    EXPECT_FALSE(window->input()->isVisible());
}

class TwoStrangers : public TwoClients {
protected:
    TwoStrangers() { stallSeconds = 1; }
};

// Without a shared channel the server says nothing when the peer leaves:
// the exchange that hears nothing ends by itself.
TEST_F(TwoStrangers, SilentPeerEndsTheTransferAfterTheStallLimit) {
    TempFolder source;
    WriteBytes(source.path() / "huge.bin", FileBytes(40 * 1024 * 1024));
    TPrivateForm* window = OfferFiles({source.path() / "huge.bin"});
    ASSERT_TRUE(WaitFor([&] {
        const FileExchange* e = Exchange(*bob, "alice");
        return e && e->progress() > 0;
    }, 60000));
    bob->core->RunCommandLine("/stop");
    ASSERT_TRUE(WaitFor([&] { return Exchange(*alice, "bob")->idle(); }, 10000));
    EXPECT_TRUE(ChatHas(window->chat(), "Files exchange breaked"));
}

// Alice is an operator of #ops by her account; she kicks bob, whose window
// closes without a leave request; his next close leaves as usual.
TEST(Kick, ClosesTheWindowWithoutLeave) {
    if (!ServerProcess::Available()) GTEST_SKIP() << "server program not built";
    ServerProcess server({std::string("100\x08") + "alice\x08\x08\x08\x08" + "ops\x08"});
    ASSERT_TRUE(server.Start());
    WindowClient alice(server.port(), "alice");
    WindowClient bob(server.port(), "bob");
    ASSERT_TRUE(alice.Login());
    ASSERT_TRUE(bob.Login());
    ASSERT_TRUE(alice.Join("ops"));
    ASSERT_TRUE(bob.Join("ops"));
    auto* a = alice.Window<TChannelForm>(WindowKind::Channel, "#ops");
    ASSERT_TRUE(WaitFor([&] { return a->users()->count() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return a->ownNickButton()->text() == "@alice"; }));
    EXPECT_FALSE(a->toolButton(5)->isHidden());

    ASSERT_TRUE(a->users()->Select("bob"));
    ModalAnswerer reason([](QWidget* modal) {
        auto* kick = qobject_cast<TKickUserForm*>(modal);
        if (!kick) return false;
        kick->combo()->setEditText("flooding");
        kick->okButton()->click();
        return true;
    });
    a->KickSelected();
    EXPECT_EQ(reason.answered, 1);
    ASSERT_TRUE(WaitFor([&] { return bob.form->FindSubWindow(WindowKind::Channel, "#ops") == nullptr; }));
    EXPECT_FALSE(bob.core->state().kickedFlag);
    ASSERT_TRUE(WaitFor([&] { return a->users()->count() == 1; }));
    EXPECT_TRUE(a->chat()->toPlainText().contains("flooding"));
    const QString leaveLine = "User \"bob\" leave from channel";
    Pump(300);
    EXPECT_FALSE(a->chat()->toPlainText().contains(leaveLine));
    EXPECT_EQ(ReadBytes(alice.core->folders().temp / "kicks_history.tmp"), "flooding\r\n");

    // Back in, and out by closing the window: that one is a leave.
    ASSERT_TRUE(bob.Join("ops"));
    ASSERT_TRUE(WaitFor([&] { return a->users()->count() == 2; }));
    bob.form->FindSubWindow(WindowKind::Channel, "#ops")->close();
    ASSERT_TRUE(WaitFor([&] { return a->chat()->toPlainText().contains(leaveLine); }));
    EXPECT_EQ(a->chat()->toPlainText().count(leaveLine), 1);
}

}  // namespace
}  // namespace quorix::client::uitest
