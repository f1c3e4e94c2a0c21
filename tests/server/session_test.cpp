// Sessions and the service lifecycle over real sockets.

#include "chat_fixture.h"

#include "protocol/server_messages.h"

namespace quorix::testing {
namespace {

using SessionTest = ChatServerTest;

TEST_F(SessionTest, LoginGetsWelcomeThenLoggedIn) {
    auto c = Connect();
    protocol::LoginRequest login;
    login.nickname = "bob";
    c->Send(protocol::BuildLogin(login));
    std::string welcome = c->Next();
    // The welcome is code 17, with a separator as its second byte. It counts two users even though
    // this is the only client, so the server's own entry is counted.
    ASSERT_EQ(CodeOf(welcome), 17);
    EXPECT_EQ(welcome[1], '\x08');
    EXPECT_NE(welcome.find("Connected users - 2, channels - 0\r\n\r\nGood luck!"), std::string::npos);
    // The single byte 0x14, code 20, follows the welcome; other tests wait for it as the end of
    // login.
    EXPECT_EQ(c->Next(), std::string(1, '\x14'));
    EXPECT_EQ(engine().state().userCount(), 2);
}

TEST_F(SessionTest, VersionCheck) {
    struct Case { const char* version; bool accepted; };
    // Only the first version is accepted. Each refused one gets notice 11 and a closed connection.
    // Each nickname includes the version, so the logins never collide as duplicates.
    for (Case k : {Case{"2.1.0.7", true}, Case{"2.1.1.0", false}, Case{"2.0.0.0", false},
                   Case{"2.x.0.0", false}}) {
        auto c = Connect();
        protocol::LoginRequest login;
        login.version = k.version;
        login.nickname = std::string("v") + k.version;
        c->Send(protocol::BuildLogin(login));
        std::string first = c->Next();
        if (k.accepted) {
            EXPECT_EQ(CodeOf(first), 17) << k.version;
        } else {
            EXPECT_EQ(first, protocol::BuildNotice(11)) << k.version;
            EXPECT_TRUE(c->ClosedByServer()) << k.version;
        }
    }
}

TEST_F(SessionTest, NotALoginIsRefusedAndClosed) {
    auto c = Connect();
    c->SendRaw("hello there");
    // Raw bytes that are not a login get the same notice 11 as a bad version.
    EXPECT_EQ(c->Next(), protocol::BuildNotice(11));
    EXPECT_TRUE(c->ClosedByServer());
}

TEST_F(SessionTest, DuplicateNickIsRefused) {
    auto a = LoggedIn("ann");
    auto b = Connect();
    protocol::LoginRequest login;
    login.nickname = "ann";
    b->Send(protocol::BuildLogin(login));
    EXPECT_EQ(b->Next(), protocol::BuildNotice(4));
    EXPECT_TRUE(b->ClosedByServer());
}

TEST_F(SessionTest, SplitLoginFrameStillLogsIn) {
    auto c = Connect();
    protocol::LoginRequest login;
    login.nickname = "slow";
    std::string frame = protocol::EncodeFrame(protocol::BuildLogin(login));
    // The frame is sent in two pieces with a pause between them, so the server must hold a partial
    // frame until the rest arrives.
    c->SendRaw(frame.substr(0, 2));
    PumpFor(30);
    c->SendRaw(frame.substr(2));
    EXPECT_FALSE(c->NextWithCode(20).empty());
}

TEST_F(SessionTest, PingIsAnsweredEvenWithAPayload) {
    auto c = LoggedIn("pinger");
    // A PING, code 0x10, with trailing bytes is answered with 0x18 just like a bare one.
    c->Send(std::string("\x10junk", 5));
    c->Send(std::string(1, '\x10'));
    EXPECT_EQ(c->Next(), std::string(1, '\x18'));
    EXPECT_EQ(c->Next(), std::string(1, '\x18'));
}

TEST_F(SessionTest, GarbageAfterLoginClosesTheConnection) {
    auto c = LoggedIn("noisy");
    // After login, raw unframed bytes close the connection, and the count drops back to the
    // server's own entry.
    c->SendRaw("xyz");
    EXPECT_TRUE(c->ClosedByServer());
    EXPECT_TRUE(PumpUntil([&] { return engine().state().userCount() == 1; }));
}

TEST_F(SessionTest, DisconnectRemovesTheUser) {
    auto c = LoggedIn("gone");
    EXPECT_EQ(engine().state().userCount(), 2);
    // Destroying the client closes its socket. The user is removed only as the server loop runs,
    // hence PumpUntil.
    c.reset();
    EXPECT_TRUE(PumpUntil([&] { return engine().state().userCount() == 1; }));
}

TEST_F(SessionTest, StopAndStartAnswerWithTheirTexts) {
    // Starting a running service, or stopping a stopped one, answers with an error. Stopping
    // closes every client and leaves no users, and starting again brings the count back to 1.
    EXPECT_EQ(engine().StartService(), "Error #0004: Server already started");
    auto c = LoggedIn("x");
    EXPECT_EQ(engine().StopService(), "Server STOPPED");
    EXPECT_TRUE(c->ClosedByServer());
    EXPECT_EQ(engine().state().userCount(), 0);
    EXPECT_EQ(engine().StopService(), "Error #0005: Server already stopped");
    EXPECT_EQ(engine().StartService(), "Server STARTED");
    EXPECT_EQ(engine().state().userCount(), 1);
    EXPECT_EQ(engine().RestartService(), "Server RESTARTED");
    EXPECT_TRUE(engine().serverRunning());
}

}  // namespace
}  // namespace quorix::testing
