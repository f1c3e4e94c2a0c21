// The server connection: login bytes, connect texts, the receive loop,
// keep-alive, idle time, socket errors and disconnects against a capture
// server; login, welcome, alternate nickname and reconnect against the real
// chat server.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "common/text.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using namespace protocol;
using test::CaptureServer;
using test::ChatServer;
using test::ClientIni;
using test::CoreHarness;
using test::Pump;
using test::RealServer;
using test::WaitFor;

// Returns true when any log row begins with prefix; used for rows whose tail, such as the server
// name in the welcome text, the test cannot know in advance.
bool HasRowStartingWith(const CoreHarness& h, std::string_view prefix) {
    for (const std::string& t : h.LogTexts())
        if (t.starts_with(prefix)) return true;
    return false;
}

// Counts log rows equal to text as a whole; each match adds one because the bool comparison
// converts to 0 or 1, so a row that only contains text is not counted.
int CountRows(const CoreHarness& h, std::string_view text) {
    int n = 0;
    for (const std::string& t : h.LogTexts()) n += t == text;
    return n;
}

TEST(Connection, LoginRequestBytesOnTheWire) {
    CaptureServer server;
    CoreHarness h(ClientIni(server.port(), "Bob", "Bobby",
                            "[user]\nName=Bob B\nEmail=b@x.org\nWWW=bob.org\nSex=1\nAvatar=7\nColor=1193046\n"));
    // The password is set on the user before Connect so that it is part of the login message the
    // capture server records first.
    h.core->user().password = "pw";
    h.core->Connect();
    ASSERT_TRUE(server.WaitConnected());
    ASSERT_TRUE(server.WaitMessages(1));
    // The version's free part asks for member-list changes, Unicode text and
    // the files of file offers.
    const std::string message = std::string("\x02") + "2.1.0.720896\x08" "Bob\x08" "\x01" "Bobby\x08" "Bob B\x08" +
                                "b@x.org\x08" "bob.org\x08" "pw\x08" "\x07" "\x12\x34\x56";
    // The expected frame is a '{' byte, a zero byte and one byte holding the message length;
    // static_cast<char> of a size above 255 would wrap, so this only matches while the login
    // message stays under 256 bytes. The ini colour 1193046 is 0x123456, which is why the message
    // ends with the bytes 12 34 56.
    const std::string frame = std::string("{") + '\0' + static_cast<char>(message.size()) + message;
    EXPECT_EQ(server.raw(), frame);

    // The first three log rows trace the connect in order: the lookup with host and port, the
    // connect attempt, then success; the phase must have reached Connected as well.
    const auto texts = h.LogTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Looking up for server 127.0.0.1, port " + std::to_string(server.port()) + "...");
    EXPECT_EQ(texts[1], "Connecting...");
    EXPECT_EQ(texts[2], "Connected!");
    EXPECT_EQ(h.core->state().phase, Phase::Connected);
}

TEST(Connection, ReceiveLoopCutsFramesAcrossReads) {
    CaptureServer server;
    CoreHarness h(ClientIni(server.port(), "me"));
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    // Each frame carries a server version text, so the log shows each one's text once the receive
    // loop has cut that frame out.
    const std::string a = EncodeFrame(BuildServerVersion("first"));
    const std::string b = EncodeFrame(BuildServerVersion("second"));
    const std::string c = EncodeFrame(BuildServerVersion("third"));
    // Two whole frames and the first three bytes of a third in one write.
    server.SendRaw(a + b + c.substr(0, 3));
    // Seeing "second" proves both whole frames were handled from one write, while the three bytes
    // of the third stayed held back.
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("second"); }));
    EXPECT_FALSE(h.LogHas("third"));
    // A further 50 ms of event pumping shows the partial frame is still held rather than handled
    // early or dropped.
    test::Pump(50);
    EXPECT_FALSE(h.LogHas("third"));
    // The rest of the third frame joins the held bytes; exactly one "third" row shows the frame
    // was handled once.
    server.SendRaw(c.substr(3));
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("third"); }));
    EXPECT_EQ(CountRows(h, "third"), 1);
}

TEST(Connection, KeepAlivePingAfterPingTimeWithoutTraffic) {
    CaptureServer server;
    // One "minute" is 400 ms here; PingTime is 1.
    CoreHarness h(ClientIni(server.port(), "me", "", "[network]\nPingTime=1\n"), 400);
    // With a 400 ms minute and PingTime of 1, a ping is due after about 400 ms without traffic.
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    // Clearing drops the login message, so anything captured later was sent after the login.
    server.ClearMessages();
    // Traffic from the server restarts the wait: no ping while it talks.
    for (int i = 0; i < 24; ++i) {
        // 24 pongs 50 ms apart cover 1200 ms, three of these minutes, so without the restart on
        // traffic a ping would have gone out inside the loop.
        server.Send(BuildPong());
        test::Pump(50);
    }
    EXPECT_TRUE(server.messages().empty());
    // Once the server goes quiet, the next message must be the keep-alive ping, and with default
    // settings its log row is shown.
    ASSERT_TRUE(server.WaitMessages(1));
    EXPECT_EQ(server.messages()[0], BuildPing());
    EXPECT_TRUE(h.LogHas("PING!"));
}

TEST(Connection, PingAndPongLinesFollowTheirSwitch) {
    CaptureServer server;
    // msgPINGPONG=0 turns off the log rows for pings and pongs, while /ping still sends the
    // request.
    CoreHarness h(ClientIni(server.port(), "me", "", "msgPINGPONG=0\n"));
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    h.core->RunCommandLine("/ping");
    ASSERT_TRUE(server.WaitMessages(2));
    EXPECT_EQ(server.messages()[1], BuildPing());
    server.Send(BuildPong());
    // The version message after the pong is a marker: once its text is logged, the pong sent
    // before it has been handled too, so the missing PONG! row is not just a pong still in flight.
    server.Send(BuildServerVersion("after"));
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("after"); }));
    EXPECT_FALSE(h.LogHas("PING!"));
    EXPECT_FALSE(h.LogHas("PONG!"));
}

TEST(Connection, ServerPingIsAnswered) {
    CaptureServer server;
    CoreHarness h(ClientIni(server.port(), "me"));
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    // The client answers a server ping with its own pong request, the second message after the
    // login.
    server.Send(BuildServerPing());
    ASSERT_TRUE(server.WaitMessages(2));
    EXPECT_EQ(server.messages()[1], BuildUserPong());
}

TEST(Connection, ThirtyIdleMinutesMakeTheUserNotWorking) {
    CaptureServer server;
    // With a 10 ms minute, 30 idle minutes pass in about 300 ms; PingTime=1000 keeps keep-alive
    // pings out of the wait.
    CoreHarness h(ClientIni(server.port(), "me", "", "[network]\nPingTime=1000\n"), 10);
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    // The whole captured list is searched, because the state request need not be the second
    // message sent.
    ASSERT_TRUE(WaitFor([&] {
        const auto& m = server.messages();
        return std::find(m.begin(), m.end(), BuildState(4)) != m.end();
    }));
    EXPECT_EQ(h.core->user().presence, kNotWorking);
}

TEST(Connection, BusyUserStaysBusyWhenIdle) {
    CaptureServer server;
    // At 5 ms a minute, the 400 ms pump below is about 80 minutes, well past the 30 that switch an
    // idle user.
    CoreHarness h(ClientIni(server.port(), "me", "", "[network]\nPingTime=1000\n"), 5);
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    h.core->SetPresence(kBusy);
    test::Pump(400);  // far more than 30 "minutes"
    EXPECT_EQ(h.core->user().presence, kBusy);
    // The idle count still grows past 30; only the presence switch is held back for a busy user.
    EXPECT_GE(h.core->user().idleMinutes, 30);
}

TEST(Connection, DisconnectClosesConversationsAndMarksTheStatus) {
    CaptureServer server;
    // ReConnect=0 keeps the client offline after the drop; here the channel and private lists end
    // up empty, while the reconnect test below, with reconnect on, expects the windows to stay.
    CoreHarness h(ClientIni(server.port(), "me", "", "ReConnect=0\n"));
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    server.Send(BuildJoined({"#lobby", ""}));
    server.Send(BuildInPrivat({"ann", 1, "hi"}));
    // Waiting for the private conversation means both earlier messages were handled, since the
    // server sends them in order.
    ASSERT_TRUE(WaitFor([&] { return h.core->state().FindPrivate("ann") != nullptr; }));
    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Disconnected."); }));
    EXPECT_EQ(h.core->state().connectionStatus, kStatusDown);
    EXPECT_TRUE(h.core->state().channels().empty());
    EXPECT_TRUE(h.core->state().privates().empty());
    EXPECT_EQ(h.core->state().phase, Phase::Offline);
}

TEST(Connection, RefusedConnectionShowsErrorSeven) {
    int port;
    {
        CaptureServer closed;  // a port that is free once this is gone
        // The port is read while the capture server listens and used after it has closed, so the
        // connect finds nothing listening; another process could take the port in between.
        port = closed.port();
    }
    CoreHarness h(ClientIni(port, "me", "", "ReConnect=0\n"));
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Error #0007: Connection refused"); }));
    // The error number from the log row, 0007, is also kept as the connection status, and the
    // error sound plays.
    EXPECT_EQ(h.core->state().connectionStatus, 7);
    EXPECT_TRUE(h.sounds.Played("error.wav"));
}

TEST(Connection, StopWithReconnectOnConnectsAgain) {
    CaptureServer server;
    // No further Connect is called after /stop; the test relies on the client logging in again by
    // itself.
    CoreHarness h(ClientIni(server.port(), "me"), 60000, 100);
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    h.core->RunCommandLine("/stop");
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Disconnected."); }));
    server.ClearMessages();
    ASSERT_TRUE(server.WaitMessages(1)) << "the reconnect timer logs in again";
    // The first byte '\x02' is the code that opens the login message in the first test, so this is
    // a fresh login.
    EXPECT_EQ(server.messages()[0][0], '\x02');
}

// Keeps the captured messages whose first byte is the JOIN request code, skipping empty ones so
// m[0] is never read on an empty string.
std::vector<std::string> JoinsSent(CaptureServer& server) {
    std::vector<std::string> joins;
    for (const std::string& m : server.messages())
        if (!m.empty() && static_cast<std::uint8_t>(m[0]) == CodeByte(RequestCode::JOIN)) joins.push_back(m);
    return joins;
}

// After the server drops the client, the reconnect logs in again and joins
// every channel whose window stayed open (a secret one with its key); the
// lines drawn before the drop are still there.
TEST(Connection, ReconnectRejoinsChannelsWithTheirKeysAndKeepsTheirLines) {
    const std::string secret = "\xD2\xE0\xE9\xED\xE0";  // Тайна
    const std::string key = "\xEA\xEB\xFE\xF7";           // ключ
    const std::string anna = "\xC0\xED\xED\xE0";          // Анна
    CaptureServer server;
    // The nickname is given in 1251 bytes, like the channel name and key, which the command line
    // below converts to UTF-8.
    CoreHarness h(ClientIni(server.port(), anna), 60000, 100);
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    // The joins are typed only after the logged-in message, the same order the reconnect below
    // needs before it rejoins.
    server.Send(BuildLoggedIn());
    // The command is given in UTF-8, while the JOIN expected after the reconnect is built from the
    // 1251 name and key.
    h.core->RunCommandLine(text::Cp1251ToUtf8("/join " + secret + " $key=" + key));  // typed as UTF-8
    h.core->RunCommandLine("/join lobby");
    ASSERT_TRUE(WaitFor([&] { return JoinsSent(server).size() == 2; }));
    // The server answers with prefixed channel names, "&" for the secret channel and "#" for the
    // lobby, while the JOIN requests carry the bare names.
    server.Send(BuildJoined({"&" + secret, ""}));
    server.Send(BuildJoined({"#lobby", ""}));
    // Members are listed for the lobby so the check after the drop can show they were cleared.
    server.Send(BuildMembers({"#lobby", {{false, anna, 1, 0, 1}, {false, "bob", 1, 0, 1}}}));
    server.Send(BuildChanMsg("&" + secret, "bob", "before"));
    ASSERT_TRUE(WaitFor([&] {
        const ChannelConversation* ch = h.Channel("&" + secret);
        return ch && !ch->lines().lines().empty();
    }));
    // The last line's plain text is kept so it can be compared after the reconnect.
    const std::string before = h.Channel("&" + secret)->lines().lines().back().plain;

    server.ClearMessages();
    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Disconnected."); }));
    // With reconnect on, both channel windows survive the drop, but the lobby's member list is
    // emptied.
    ASSERT_NE(h.Channel("&" + secret), nullptr) << "the window stays";
    ASSERT_NE(h.Channel("#lobby"), nullptr);
    EXPECT_TRUE(h.Channel("#lobby")->users().empty()) << "members are unknown until joined again";

    ASSERT_TRUE(server.WaitMessages(1)) << "the reconnect logs in again";
    EXPECT_EQ(server.messages()[0][0], '\x02');
    server.Send(BuildLoggedIn());
    // The rejoins follow the logged-in message, in the order the channels were joined, each with
    // the key it was joined with; the lobby has none.
    ASSERT_TRUE(WaitFor([&] { return JoinsSent(server).size() == 2; }));
    EXPECT_EQ(JoinsSent(server), (std::vector<std::string>{BuildJoin({secret, "", key}), BuildJoin({"lobby", "", ""})}));
    server.Send(BuildJoined({"&" + secret, ""}));
    server.Send(BuildChanMsg("&" + secret, "bob", "after"));
    // The line drawn before the drop stays first and the new one is appended after it; the key
    // stays on the channel.
    ASSERT_TRUE(WaitFor([&] { return h.Channel("&" + secret)->lines().lines().size() >= 2; }));
    const auto& lines = h.Channel("&" + secret)->lines().lines();
    EXPECT_EQ(lines.front().plain, before);
    EXPECT_EQ(lines.back().plain, "[14.01.2006 10:20:30] bob> after");
    EXPECT_EQ(h.Channel("&" + secret)->key, key);
}

// While the connection is down, every conversation says so with the time to
// the next attempt, and a line typed then is not sent and not lost: the send
// says no (the input line keeps the text) and the window says why.
TEST(Connection, WithoutASessionWindowsSaySoAndTypedTextIsNotSent) {
    CaptureServer server;
    CoreHarness h(ClientIni(server.port(), "me"));
    h.core->Connect();
    ASSERT_TRUE(server.WaitMessages(1));
    server.Send(BuildLoggedIn());
    server.Send(BuildJoined({"#lobby", ""}));
    server.Send(BuildInPrivat({"ann", 1, "hi"}));
    ASSERT_TRUE(WaitFor([&] { return h.core->state().FindPrivate("ann") != nullptr; }));
    // While logged in, the banner is empty and sending to a channel succeeds.
    EXPECT_EQ(h.core->ConnectionBanner(), "");
    EXPECT_TRUE(h.core->SendChannelText("#lobby", "while up"));

    int bannerChanges = 0;
    // Counts banner signals from this point on, so only changes after the drop are counted.
    QObject::connect(&h.core->state(), &ClientState::connectionBannerChanged, [&] { ++bannerChanges; });
    server.ClearMessages();
    server.DropClient();
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Disconnected."); }));
    const std::string banner = h.core->ConnectionBanner();
    ASSERT_TRUE(banner.starts_with("Disconnected, reconnecting in ")) << banner;
    // rfind searches back from three characters before the end, skipping a short unit after the
    // number, and stoi stops at the first non-digit; an ending such as "12s" gives 12.
    const int seconds = std::stoi(banner.substr(banner.rfind(' ', banner.size() - 3) + 1));
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 15);
    // Two signals within three seconds show the count-down is updated while waiting, not set once.
    ASSERT_TRUE(WaitFor([&] { return bannerChanges >= 2; }, 3000)) << "the count-down ticks";

    // Both sends return false, the answer the input line uses to keep its text.
    EXPECT_FALSE(h.core->SendChannelText("#lobby", "typed while down"));
    EXPECT_FALSE(h.core->SendPrivateText("ann", "to ann while down"));
    const std::string notSent = "Not sent: there is no connection to the server.";
    EXPECT_TRUE(h.Channel("#lobby")->lines().lines().back().plain.starts_with(notSent));
    EXPECT_TRUE(h.core->state().FindPrivate("ann")->lines().lines().back().plain.starts_with(notSent));
    // No line of the private conversation holds the typed text, so it was not drawn as if said.
    for (const auto& line : h.core->state().FindPrivate("ann")->lines().lines())
        EXPECT_EQ(line.plain.find("to ann while down"), std::string::npos) << "not shown as said";
    // After 50 ms more the capture server still has nothing, so neither failed send reached it.
    Pump(50);
    EXPECT_TRUE(server.messages().empty());
}

// --- against the real chat server ---

TEST_F(RealServer, LogsInAndShowsTheWelcomeText) {
    CoreHarness h(ClientIni(server.port(), "alice"));
    h.core->DeferredStart();  // AutoConnect is on by default
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }));
    // The server name varies, so only the start of its row is matched.
    EXPECT_TRUE(HasRowStartingWith(h, "Server name - "));
    EXPECT_TRUE(h.LogHas("Good luck!"));
}

TEST_F(RealServer, TakenNicknameSwitchesToTheAlternate) {
    // The first client holds "taken" so that the second one's login hits that name.
    CoreHarness first(ClientIni(server.port(), "taken"));
    first.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return first.core->state().phase == Phase::LoggedIn; }));

    CoreHarness second(ClientIni(server.port(), "taken", "spare"));
    second.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return second.core->state().phase == Phase::LoggedIn; }));
    // After the switch the names trade places: the alternate becomes the nickname and the taken
    // name is kept as the alternate; the error row is shown once.
    EXPECT_EQ(second.core->user().nickname, "spare");
    EXPECT_EQ(second.core->user().alternate, "taken");
    EXPECT_EQ(CountRows(second, "Error #0004: User nick already exists"), 1);
}

TEST_F(RealServer, BothNamesTakenStopsAfterTwoExchanges) {
    CoreHarness a(ClientIni(server.port(), "n1"));
    CoreHarness b(ClientIni(server.port(), "n2"));
    a.core->Connect();
    b.core->Connect();
    ASSERT_TRUE(WaitFor([&] {
        return a.core->state().phase == Phase::LoggedIn && b.core->state().phase == Phase::LoggedIn;
    }));
    // The third client asks for n1 with n2 as its alternate, both already held, and ReConnect=0
    // keeps it from starting over.
    CoreHarness c(ClientIni(server.port(), "n1", "n2", "ReConnect=0\n"));
    c.core->Connect();
    // Once three error rows are there, 300 ms more of pumping proves no further try follows; the
    // nickname is n1 at the end and login never completes.
    ASSERT_TRUE(WaitFor([&] { return CountRows(c, "Error #0004: User nick already exists") == 3; }));
    test::Pump(300);
    EXPECT_EQ(CountRows(c, "Error #0004: User nick already exists"), 3);
    EXPECT_EQ(c.core->user().nickname, "n1");
    EXPECT_NE(c.core->state().phase, Phase::LoggedIn);
}

TEST_F(RealServer, ReconnectsAfterTheServerRestarts) {
    CoreHarness h(ClientIni(server.port(), "phoenix"), 60000, 200);
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }));
    // Stopping the server first logs the disconnect, then the reconnect attempts find a closed
    // port and log a refused connection.
    server.Stop();
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Disconnected."); }));
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("Error #0007: Connection refused"); }));
    // The client still has the old port, so logging in again depends on the restarted server
    // listening there; the 20 s wait leaves room for the attempts in between.
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }, 20000));
}

TEST_F(RealServer, KeepAlivePingIsAnsweredWithPong) {
    // A 100 ms minute with PingTime=1 makes the client ping after about 100 ms of quiet, and the
    // real server's answer logs PONG!.
    CoreHarness h(ClientIni(server.port(), "pinger", "", "[network]\nPingTime=1\n"), 100);
    h.core->Connect();
    ASSERT_TRUE(WaitFor([&] { return h.LogHas("PING!") && h.LogHas("PONG!"); }));
}

TEST_F(RealServer, TwoClientsTalkThroughTheServer) {
    CoreHarness a(ClientIni(server.port(), "ann"));
    CoreHarness b(ClientIni(server.port(), "ben"));
    a.core->Connect();
    b.core->Connect();
    ASSERT_TRUE(WaitFor([&] {
        return a.core->state().phase == Phase::LoggedIn && b.core->state().phase == Phase::LoggedIn;
    }));
    // The topic is set by the first client to join; the second sees it on joining.
    a.core->RunCommandLine("/join lobby $topic=general talk");
    ASSERT_TRUE(WaitFor([&] { return a.Channel("#lobby") != nullptr; }));
    b.core->RunCommandLine("/join lobby");
    ASSERT_TRUE(WaitFor([&] { return b.Channel("#lobby") != nullptr; }));
    // Waiting until ben shows in ann's list makes sure both joins are done before anything is
    // said.
    ASSERT_TRUE(WaitFor([&] { return a.Channel("#lobby")->FindUser("ben") != nullptr; }));
    EXPECT_EQ(b.Channel("#lobby")->topic(), "general talk");

    // ":-)" typed as text shows in the receiver's html as a smiley image, and the channel is
    // marked unread.
    a.core->RunCommandLine("/say lobby hello :-)");
    ASSERT_TRUE(WaitFor([&] {
        const auto& lines = b.Channel("#lobby")->lines().lines();
        return !lines.empty() && lines.back().plain == "[14.01.2006 10:20:30] ann> hello :-)";
    }));
    EXPECT_NE(b.Channel("#lobby")->lines().lines().back().html.find("<img src=\"smiley:1\""),
              std::string::npos);
    EXPECT_TRUE(b.Channel("#lobby")->unread);

    // After ben leaves, ann's member list drops him and her channel gets the leave line.
    b.core->RunCommandLine("/leave lobby");
    ASSERT_TRUE(WaitFor([&] { return a.Channel("#lobby")->FindUser("ben") == nullptr; }));
    EXPECT_EQ(a.Channel("#lobby")->lines().lines().back().plain,
              "[14.01.2006 10:20:30] *** User \"ben\" leave from channel");
}

}  // namespace
}  // namespace quorix::client
