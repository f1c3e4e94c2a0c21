// Unicode text end to end: two of our clients exchange texts of every script
// through the real server byte for byte, a client of the old protocol gets
// them in 1251 with "?" only where 1251 has nothing close, and its Cyrillic
// reaches ours exactly. Against a server that does not take Unicode text,
// a text that would lose characters is held back once with a word why.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QHostAddress>
#include <QTcpSocket>

#include "client_fixture.h"
#include "common/unicode_text.h"
#include "protocol/frame.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using namespace test;
using protocol::ServerCode;

// Each expected chat line and log line in these tests begins with this stamp.
constexpr std::string_view kStamp = "[14.01.2006 10:20:30] ";

// A client of the old protocol: LOGIN without feature bits, every text 1251.
class OldPeer {
public:
    // LOGIN carries only the nickname, with no feature bits, which is what makes the server treat
    // this peer as the old protocol.
    OldPeer(int port, const std::string& nick) {
        socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        protocol::LoginRequest login;
        login.nickname = nick;
        Send(protocol::BuildLogin(login));
    }
    // Every message is framed before writing, as the server reads framed input.
    void Send(const std::string& message) {
        const std::string frame = protocol::EncodeFrame(message);
        socket_.write(frame.data(), static_cast<qint64>(frame.size()));
    }
    // The messages of `code` received so far, payload only.
    std::vector<std::string> Received(ServerCode code) {
        // Reads what has arrived and moves each complete frame into messages_, while a partial
        // frame waits in the reader for more bytes. Nothing is ever consumed, so callers compare
        // sizes before and after a send.
        if (socket_.bytesAvailable() > 0) {
            const QByteArray bytes = socket_.readAll();
            reader_.Append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            std::string_view message;
            while (reader_.Next(message) == protocol::FrameReader::Status::Message) messages_.emplace_back(message);
        }
        std::vector<std::string> payloads;
        for (const std::string& m : messages_)
            if (!m.empty() && static_cast<std::uint8_t>(m[0]) == protocol::CodeByte(code)) payloads.push_back(m.substr(1));
        return payloads;
    }

private:
    QTcpSocket socket_;
    protocol::FrameReader reader_;
    std::vector<std::string> messages_;
};

// The static empty string keeps the returned reference valid when a window has no lines yet, so a
// wait simply fails to match until one arrives.
const std::string& LastPlain(const ChatLines& lines) {
    static const std::string kNone;
    return lines.lines().empty() ? kNone : lines.lines().back().plain;
}

struct ScriptCase {
    const char* name;
    std::string text;  // UTF-8
};

// Each case is UTF-8, sent unchanged to Unicode clients and compared with the client's own 1251
// conversion for the old peer.
std::vector<ScriptCase> Scripts() {
    std::string nearFrameLimit;
    // Three bytes a character in UTF-8, one in 1251: the request still fits
    // a frame with the channel name and the sender beside it.
    while (nearFrameLimit.size() + 3 <= protocol::kMaxMessageSize - 64) nearFrameLimit += "\u20AC";
    return {
        {"German", "Gr\u00FC\u00DFe aus M\u00FCnchen, Stra\u00DFe"},
        {"French", "\u00C7a va? \u00C9l\u00E8ve na\u00EFve, c\u0153ur"},
        {"Polish", "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144"},
        {"Greek", "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5"},
        {"Hebrew", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
        {"Arabic", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
        {"Chinese", "\u4F60\u597D\uFF0C\u4E16\u754C"},
        {"Japanese", "\u3053\u3093\u306B\u3061\u306F\u4E16\u754C\u3001\u30AB\u30BF\u30AB\u30CA"},
        {"Cyrillic", "\u041F\u0440\u0438\u0432\u0435\u0442, \u0451\u0436"},
        {"EmojiSkinToneAndFamily", "ok \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"},
        {"CombiningAccents", "e\u0301 a\u0300 \u0438\u0306"},
        {"NearTheFrameLimit", nearFrameLimit},
    };
}

// Two Unicode clients, ann and ben, and one old-protocol peer, all logged in and all in the lobby
// when a test starts.
class UnicodeServer : public RealServer {
protected:
    void SetUp() override {
        RealServer::SetUp();
        // Nothing is built when the real server was skipped or already failed.
        if (IsSkipped() || HasFatalFailure()) return;
        ann = std::make_unique<CoreHarness>(ClientIni(server.port(), "ann"));
        ben = std::make_unique<CoreHarness>(ClientIni(server.port(), "ben"));
        ann->core->Connect();
        ben->core->Connect();
        ASSERT_TRUE(WaitFor([&] {
            return ann->core->state().phase == Phase::LoggedIn && ben->core->state().phase == Phase::LoggedIn;
        }));
        old = std::make_unique<OldPeer>(server.port(), "old");
        // The old peer connects only after both clients are logged in, and counts as logged in
        // once any LOGGEDIN frame reaches it.
        ASSERT_TRUE(WaitFor([&] { return !old->Received(ServerCode::LOGGEDIN).empty(); }));
        for (CoreHarness* h : {ann.get(), ben.get()}) {
            h->core->RunCommandLine("/join lobby");
            ASSERT_TRUE(WaitFor([&] { return h->Channel("#lobby") != nullptr; }));
        }
        // The old peer joins by the bare name "lobby", and the clients' "/join lobby" puts them
        // into the same channel, shown as "#lobby".
        old->Send(protocol::BuildJoin({"lobby", "", ""}));
        // SetUp waits until ann sees the old peer in the channel, so the first channel text
        // already reaches all three.
        ASSERT_TRUE(WaitFor([&] { return ann->Channel("#lobby")->FindUser("old") != nullptr; }));
    }
    std::unique_ptr<CoreHarness> ann, ben;
    std::unique_ptr<OldPeer> old;
};

TEST_F(UnicodeServer, BothClientsTookUnicodeTextTheOldPeerDidNot) {
    EXPECT_TRUE(ann->core->state().link.unicode);
    // The old peer's LOGGEDIN payload is empty: no feature bits were granted to it.
    EXPECT_EQ(old->Received(ServerCode::LOGGEDIN).front(), "");
}

TEST_F(UnicodeServer, TextsOfEveryScriptArriveExactlyAndAsClose1251ForTheOldPeer) {
    ASSERT_NE(ann->core->OpenPrivateWindow("ben", 0), nullptr);
    ASSERT_NE(ann->core->OpenPrivateWindow("old", 0), nullptr);
    for (const ScriptCase& c : Scripts()) {
        SCOPED_TRACE(c.name);
        // The expected old-peer text comes from the client's own UTF-8 to 1251 conversion, so "?"
        // appears only where that conversion found nothing close.
        const std::string as1251 = text::Utf8To1251Counted(c.text).text;
        // Received keeps every message, so the count is taken before sending and the last message
        // is read once the count grows.
        const std::size_t channelBefore = old->Received(ServerCode::CHANMSG).size();
        ASSERT_TRUE(ann->core->SendChannelText("#lobby", c.text));
        const std::string said = std::string(kStamp) + "ann> " + c.text;
        // Ben must show the UTF-8 text byte for byte after ann's stamp and nick.
        ASSERT_TRUE(WaitFor([&] { return LastPlain(ben->Channel("#lobby")->lines()) == said; }));
        ASSERT_TRUE(WaitFor([&] { return old->Received(ServerCode::CHANMSG).size() > channelBefore; }));
        EXPECT_EQ(protocol::ParseChanMsg(old->Received(ServerCode::CHANMSG).back()).text, as1251);

        const std::size_t privateBefore = old->Received(ServerCode::INPRIVAT).size();
        // The same text goes privately to a Unicode client and to the old peer. Ben's conversation
        // is checked by its last line, the old peer's by a new INPRIVAT.
        ASSERT_TRUE(ann->core->SendPrivateText("ben", c.text));
        ASSERT_TRUE(ann->core->SendPrivateText("old", c.text));
        ASSERT_TRUE(WaitFor([&] {
            const PrivateConversation* pc = ben->core->state().FindPrivate("ann");
            return pc && LastPlain(pc->lines()) == said;
        }));
        ASSERT_TRUE(WaitFor([&] { return old->Received(ServerCode::INPRIVAT).size() > privateBefore; }));
        EXPECT_EQ(protocol::ParseInPrivat(old->Received(ServerCode::INPRIVAT).back()).text, as1251);
    }
}

TEST_F(UnicodeServer, CyrillicOfTheOldPeerArrivesExactly) {
    // The old peer sends 1251 bytes that must show at ben as exactly the UTF-8 string below.
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6 \x97 \xB9";  // "Привет, ёж — №"
    const std::string utf8 = "\u041F\u0440\u0438\u0432\u0435\u0442, \u0451\u0436 \u2014 \u2116";
    old->Send(protocol::BuildMsg("lobby", cp1251));
    const std::string said = std::string(kStamp) + "old> " + utf8;
    EXPECT_TRUE(WaitFor([&] { return LastPlain(ben->Channel("#lobby")->lines()) == said; }));
    // The private request names ben as receiver, with 0 in its middle field, and carries the same
    // 1251 text.
    old->Send(protocol::BuildPrivat({"ben", 0, cp1251}));
    EXPECT_TRUE(WaitFor([&] {
        const PrivateConversation* pc = ben->core->state().FindPrivate("old");
        return pc && LastPlain(pc->lines()) == said;
    }));
}

// Against a stand-in server that answers LOGGEDIN as it wishes.
struct LossyCase {
    const char* name;
    bool unicodeServer;
    std::string typed;
    std::string notice;  // first Enter: the window's line, empty when the text goes at once
    std::string wire;    // the text as the request carries it
};

TEST(LossySend, HeldBackOnceWhenA1251ServerWouldGetQuestionMarks) {
    const std::string hint = "Press Enter again to send the text with \"?\" in their place, or change it.";
    const LossyCase cases[] = {
        {"ApproximatedGoesAtOnce", false, "Caf\u00E9 d\u00E9j\u00E0 vu", "", "Cafe deja vu"},
        {"CyrillicGoesAtOnce", false, "\u0451\u0436", "", "\xB8\xE6"},
        {"OneLost", false, "ok \U0001F44D\U0001F3FD", "One character cannot be sent to this server", "ok ?"},
        {"ManyLost", false, "\u05E9\u05DC\u05D5\u05DD \U0001F600", "5 characters cannot be sent to this server",
         "???? ?"},
        {"UnicodeServerTakesAll", true, "\u05E9\u05DC\u05D5\u05DD \U0001F600", "", "\u05E9\u05DC\u05D5\u05DD \U0001F600"},
    };
    for (const LossyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureServer server;
        CoreHarness h(ClientIni(server.port(), "me"));
        h.core->Connect();
        ASSERT_TRUE(server.WaitConnected());
        // LOGGEDIN is answered only after the client's LOGIN arrives, so the features come in
        // reply to it.
        ASSERT_TRUE(server.WaitMessages(1));  // LOGIN
        server.Send(c.unicodeServer ? protocol::BuildLoggedIn(protocol::kFeatureUnicode) : protocol::BuildLoggedIn());
        ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }));
        // JOINED is fed straight into the core, opening the lobby window without a round trip
        // through the capture server.
        h.core->HandleMessage(protocol::BuildJoined({"#lobby", ""}));
        ASSERT_NE(h.Channel("#lobby"), nullptr);
        PrivateConversation* pc = h.core->OpenPrivateWindow("ann", 0);
        ASSERT_NE(pc, nullptr);

        // One window to type into: its send call, its shown lines, and the exact request the text
        // must produce.
        struct Target {
            std::function<bool()> send;
            const ChatLines& lines;
            std::string request;
        };
        const Target targets[] = {
            {[&] { return h.core->SendChannelText("#lobby", c.typed); }, h.Channel("#lobby")->lines(),
             protocol::BuildMsg("lobby", c.wire)},
            {[&] { return h.core->SendPrivateText("ann", c.typed); }, pc->lines(),
             protocol::BuildPrivat({"ann", 0, c.wire})},
        };
        for (const Target& t : targets) {
            // Counts only exact copies of the expected request among the captured messages.
            auto sent = [&] { return std::count(server.messages().begin(), server.messages().end(), t.request); };
            // Cleared for each target, so the channel's request is not counted for the private
            // window.
            server.ClearMessages();
            // When a notice is expected, the first Enter returns false and leaves the notice and
            // the hint as the window's last two lines; the second Enter of the same text sends it.
            if (!c.notice.empty()) {
                EXPECT_FALSE(t.send()) << "held back";
                const auto& lines = t.lines.lines();
                ASSERT_GE(lines.size(), 2u);
                EXPECT_EQ(lines[lines.size() - 2].plain, c.notice);
                EXPECT_EQ(lines.back().plain, hint);
            }
            EXPECT_TRUE(t.send());
            ASSERT_TRUE(WaitFor([&] { return sent() > 0; }));
            // Exactly one copy must arrive, which proves the held-back first Enter sent nothing.
            EXPECT_EQ(sent(), 1) << "the held-back Enter sent nothing";
        }
    }
}

// Holding back is tied to the exact text: "a 😀" is held, "a 😀!" differs and is held again, and
// only a repeat of that same text goes.
TEST(LossySend, AChangedTextIsHeldBackAgain) {
    CaptureServer server;
    CoreHarness h(ClientIni(server.port(), "me"));
    h.core->Connect();
    ASSERT_TRUE(server.WaitConnected());
    ASSERT_TRUE(server.WaitMessages(1));
    server.Send(protocol::BuildLoggedIn());
    ASSERT_TRUE(WaitFor([&] { return h.core->state().phase == Phase::LoggedIn; }));
    EXPECT_FALSE(h.core->state().link.unicode);
    h.core->HandleMessage(protocol::BuildJoined({"#lobby", ""}));
    EXPECT_FALSE(h.core->SendChannelText("#lobby", "a \U0001F600"));
    EXPECT_FALSE(h.core->SendChannelText("#lobby", "a \U0001F600!"));
    EXPECT_TRUE(h.core->SendChannelText("#lobby", "a \U0001F600!"));
}

// Logs and the command history were always 1251: a line stays 1251 where
// 1251 holds it, and only a line with what 1251 lacks is UTF-8, read back as
// it was written.
TEST(HeldText, FilesKeep1251WhereItHoldsAndUtf8Otherwise) {
    // text is what the chat shows; inFile is the exact bytes expected in the log and in the
    // history file.
    struct Case {
        const char* name;
        std::string text;   // UTF-8, as a Unicode connection brings it
        std::string inFile;
    };
    const Case cases[] = {
        {"Ascii", "hi :-)", "hi :-)"},
        {"Cyrillic", "\u0451\u0436 \u2014 \u2116", "\xB8\xE6 \x97 \xB9"},
        {"Emoji", "\u0451\u0436 \U0001F600", "\u0451\u0436 \U0001F600"},
        {"CombiningMark", "\u0438\u0306", "\u0438\u0306"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No server here: TakeFeatures grants Unicode directly, so incoming text is taken as
        // UTF-8.
        CoreHarness h("[user]\nNickname=me\n");
        h.core->TakeFeatures(protocol::kFeatureUnicode);  // as LOGGEDIN does
        h.core->HandleMessage(protocol::BuildJoined({"#lobby", ""}));
        h.core->HandleMessage(protocol::BuildChanMsg("#lobby", "bob", c.text));
        EXPECT_EQ(LastPlain(h.Channel("#lobby")->lines()), std::string(kStamp) + "bob> " + c.text);
        // The log for "#lobby" is "_lobby.log", with each line ending in CRLF.
        EXPECT_EQ(ReadFile(h.core->folders().logs / "_lobby.log"), std::string(kStamp) + "bob> " + c.inFile + "\r\n");

        CommandHistory history;
        history.Add("/say lobby " + c.text);
        const std::filesystem::path file = h.dir.path() / "history.tmp";
        ASSERT_TRUE(history.Save(file));
        // The history file follows the same rule: 1251 where it holds the line, UTF-8 otherwise.
        EXPECT_EQ(ReadFile(file), "/say lobby " + c.inFile + "\r\n");
        CommandHistory again;
        again.Load(file);
        // Loading converts 1251 lines back, so every case returns its UTF-8 original.
        EXPECT_EQ(again.entries(), std::vector<std::string>{"/say lobby " + c.text});
    }
}

}  // namespace
}  // namespace quorix::client
