// Unicode clients (feature bit 1<<17) and clients of the plain protocol on
// one server: texts reach each in its own encoding, names stay reachable by
// both, and the plain client's bytes are what they always were.

#include "common/text.h"
#include "common/unicode_text.h"
#include "protocol/notices.h"
#include "protocol/payload.h"
#include "protocol/server_messages.h"
#include "tests/server/chat_fixture.h"

#include <fstream>

namespace quorix::testing {
namespace {

using protocol::kFieldSeparator;
constexpr char kSep = kFieldSeparator;
constexpr uint8_t kLoggedIn = 20, kChanMsg = 18, kInPrivat = 19, kServerText = 17;

class UnicodeWireTest : public ChatServerTest {
protected:
    std::unique_ptr<TestClient> Unicode(const std::string& nick) {
        auto client = Connect();
        EXPECT_TRUE(client->Login(nick, {}, 5, protocol::kFeatureUnicode)) << nick;
        return client;
    }
    // Joins a channel (its name without the prefix, in the client's encoding).
    static void Join(TestClient& c, const std::string& wireName) {
        c.Send(protocol::BuildJoin({wireName, "", ""}));
        c.NextWithCode(21);  // JOINED
        c.Drain(50);
    }
    static std::string Msg(uint8_t code, const std::string& payload) { return std::string(1, char(code)) + payload; }
};

TEST_F(UnicodeWireTest, TheServerSaysItTookTheBitBeforeAnyText) {
    auto uni = Connect();
    protocol::LoginRequest login;
    login.nickname = "uni";
    login.version = protocol::VersionWithFeatures(protocol::kFeatureUnicode | protocol::kFeatureMemberChanges | (1u << 25));
    uni->Send(protocol::BuildLogin(login));
    EXPECT_EQ(uni->Next(), Msg(kLoggedIn, std::to_string(protocol::kFeatureUnicode | protocol::kFeatureMemberChanges)))
        << "LOGGEDIN comes first and names only the asked bits the server takes";
    EXPECT_EQ(CodeOf(uni->Next()), kServerText) << "then the welcome text";

    auto old = Connect();
    login.nickname = "old";
    login.version = "2.1.0.0";
    old->Send(protocol::BuildLogin(login));
    EXPECT_EQ(CodeOf(old->Next()), kServerText) << "the plain protocol's order";
    EXPECT_EQ(old->Next(), Msg(kLoggedIn, "")) << "and its empty LOGGEDIN";
}

struct TextCase {
    const char* name;
    std::string sent;       // UTF-8 as the Unicode client sends it
    std::string unicode;    // what a Unicode client receives
    std::string cp1251;     // what a plain client receives
};

// One table for channel and private texts: a Unicode client's text reaches
// another byte for byte, and a plain client in 1251 with "?" only for what
// 1251 has nothing close to.
std::vector<TextCase> Texts() {
    return {
        {"German", "Gr\u00FC\u00DFe aus K\u00F6ln", "Gr\u00FC\u00DFe aus K\u00F6ln", "Grusse aus Koln"},
        {"French", "\u00C7a d\u00E9j\u00E0, \u0153uvre \u00AB ok \u00BB", "\u00C7a d\u00E9j\u00E0, \u0153uvre \u00AB ok \u00BB",
         "Ca deja, oeuvre \xAB ok \xBB"},
        {"Polish", "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105", "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105",
         "Zazolc gesla"},
        {"Greek", "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1!", "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1!",
         "????????!"},
        {"Hebrew", "\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD", "????"},
        {"Arabic, right to left", "\u0645\u0631\u062D\u0628\u0627 1", "\u0645\u0631\u062D\u0628\u0627 1", "????? 1"},
        {"Chinese", "\u4F60\u597D\u4E16\u754C", "\u4F60\u597D\u4E16\u754C", "????"},
        {"Japanese", "\u3053\u3093\u306B\u3061\u306F\u3001\u30AB\u30BF", "\u3053\u3093\u306B\u3061\u306F\u3001\u30AB\u30BF",
         "????????"},
        {"emoji with skin tone and joiners", "hi \U0001F44B\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1FA\U0001F1E6",
         "hi \U0001F44B\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1FA\U0001F1E6", "hi ? ? ?"},
        {"combining accents", "e\u0301t\u00E9 \u0438\u0306\u043E\u0434", "e\u0301t\u00E9 \u0438\u0306\u043E\u0434",
         "ete \xE9\xEE\xE4"},
        {"Cyrillic, exact both ways", "\u041F\u0440\u0438\u0432\u0435\u0442, \u0451\u0436 \u2116 \u2014 \u20AC",
         "\u041F\u0440\u0438\u0432\u0435\u0442, \u0451\u0436 \u2116 \u2014 \u20AC", "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6 \xB9 \x97 \x88"},
        {"invalid UTF-8 is replaced, never passed on", "a\xE2\x82 b\xC0\xAF c\xFF", "a\uFFFD b\uFFFD\uFFFD c\uFFFD",
         "a? b?? c?"},
    };
}

TEST_F(UnicodeWireTest, TextsReachEachClientInItsEncoding) {
    auto ann = Unicode("ann");
    auto bob = Unicode("bob");
    auto cy = LoggedIn("cy");
    for (TestClient* c : {ann.get(), bob.get(), cy.get()}) Join(*c, "room");
    for (const TextCase& t : Texts()) {
        ann->Send(protocol::BuildMsg("room", t.sent));
        EXPECT_EQ(bob->NextWithCode(kChanMsg), protocol::BuildChanMsg("#room", "ann", t.unicode)) << t.name;
        EXPECT_EQ(cy->NextWithCode(kChanMsg), protocol::BuildChanMsg("#room", "ann", t.cp1251)) << t.name;
        for (TestClient* peer : {bob.get(), cy.get()}) {
            const bool unicode = peer == bob.get();
            ann->Send(protocol::BuildPrivat({unicode ? "bob" : "cy", 3, t.sent}));
            EXPECT_EQ(peer->NextWithCode(kInPrivat), protocol::BuildInPrivat({"ann", 3, unicode ? t.unicode : t.cp1251}))
                << t.name;
        }
    }
}

// The plain client's bytes come back unchanged to plain clients, and as the
// same characters in UTF-8 to Unicode clients, every byte value included.
TEST_F(UnicodeWireTest, APlainClientsTextIsExactBothWays) {
    auto old = LoggedIn("old");
    auto peer = LoggedIn("peer");
    auto uni = Unicode("uni");
    for (TestClient* c : {old.get(), peer.get(), uni.get()}) Join(*c, "room");
    std::string every;
    for (int b = 0x20; b < 0x100; ++b) every.push_back(static_cast<char>(b));
    for (const std::string& text : {std::string("\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xE6 \xB9"), every}) {
        old->Send(protocol::BuildMsg("room", text));
        EXPECT_EQ(peer->NextWithCode(kChanMsg), protocol::BuildChanMsg("#room", "old", text));
        EXPECT_EQ(uni->NextWithCode(kChanMsg), protocol::BuildChanMsg("#room", "old", text::Cp1251ToUtf8(text)));
    }
}

// A text of a whole frame: a plain client's Cyrillic doubles in UTF-8, yet
// plain clients get every byte; a Unicode client gets it cut to a frame
// between whole characters, and the cut is logged once.
TEST_F(UnicodeWireTest, ATextOfAWholeFrameFitsEachConnection) {
    auto old = LoggedIn("old");
    auto peer = LoggedIn("peer");
    auto uni = Unicode("uni");
    for (TestClient* c : {old.get(), peer.get(), uni.get()}) Join(*c, "room");
    const std::string ya(protocol::kMaxMessageSize - 8, '\xFF');  // MSG "#room" + text fills the frame
    old->Send(protocol::BuildMsg("room", ya));
    old->NextWithCode(kChanMsg, 10000);  // its own line
    const std::string plain = peer->NextWithCode(kChanMsg, 10000);
    EXPECT_EQ(protocol::ParseChanMsg(PayloadOf(plain)).text, ya.substr(0, plain.size() - 12)) << "as before: cut only by the frame";
    const std::string wide = uni->NextWithCode(kChanMsg, 10000);
    ASSERT_FALSE(wide.empty());
    EXPECT_LE(wide.size(), protocol::kMaxMessageSize);
    const std::string got = protocol::ParseChanMsg(PayloadOf(wide)).text;
    EXPECT_TRUE(text::IsValidUtf8(got));
    EXPECT_GT(got.size(), protocol::kMaxMessageSize - 20);
    EXPECT_EQ(got, text::Cp1251ToUtf8(ya.substr(0, got.size() / 2)));
    EXPECT_EQ(LogLinesWith("CHANMSG longer than one frame"), 1);

    // A Unicode text of a whole frame reaches the plain client whole.
    const std::string ja(protocol::kMaxMessageSize / 3 - 4, 'x');
    std::string wideText;
    for (char c : ja) wideText += c == 'x' ? "\u3042" : "";
    uni->Send(protocol::BuildMsg("room", wideText));
    EXPECT_EQ(protocol::ParseChanMsg(PayloadOf(old->NextWithCode(kChanMsg, 10000))).text, std::string(ja.size(), '?'));
}

// Names must reach every client: a Unicode client cannot take a nickname or
// make a channel that 1251 cannot hold, and one 1251 holds is the same name
// for both kinds of client.
TEST_F(UnicodeWireTest, NamesStayReachableByEveryClient) {
    auto uni = Unicode("uni");
    auto old = LoggedIn("old");
    uni->Drain(50);
    const struct {
        std::string request;
        int notice;
    } refused[] = {
        {protocol::BuildJoin({"\u65E5\u672C", "", ""}), protocol::kNoticeInvalidChannel},
        {protocol::BuildJoin({"caf\u00E9", "", ""}), protocol::kNoticeInvalidChannel},
        {std::string(1, char(10)) + "Jos\u00E9", protocol::kNoticeNickDuplicate},
        {std::string(1, char(10)) + "\U0001F600", protocol::kNoticeNickDuplicate},
    };
    for (const auto& r : refused) {
        uni->Send(r.request);
        const std::string why = uni->Next();
        EXPECT_EQ(CodeOf(why), kServerText) << r.request;
        EXPECT_NE(why.find("every client"), std::string::npos) << why;
        EXPECT_EQ(uni->Next(), protocol::BuildNotice(r.notice)) << r.request;
    }
    EXPECT_EQ(engine().state().channelCount(), 0) << "no channel was made";

    // A Cyrillic channel made by the Unicode client is the plain client's
    // channel too.
    Join(*uni, "\u041A\u043B\u0443\u0431");  // "Клуб"
    Join(*old, "\xCA\xEB\xF3\xE1");           // the same in 1251
    ASSERT_EQ(engine().state().channelCount(), 1);
    uni->Send(protocol::BuildMsg("\u041A\u043B\u0443\u0431", "\u041F\u0440\u0438\u0432\u0435\u0442"));
    EXPECT_EQ(old->NextWithCode(kChanMsg), protocol::BuildChanMsg("#\xCA\xEB\xF3\xE1", "uni", "\xCF\xF0\xE8\xE2\xE5\xF2"));

    uni->Send(std::string(1, char(10)) + "\u0412\u0430\u0441\u044F");  // NICK "Вася"
    EXPECT_EQ(old->NextWithCode(15), protocol::BuildNickChanged({"uni", "\xC2\xE0\xF1\xFF"}));
    old->Send(protocol::BuildPrivat({"\xC2\xE0\xF1\xFF", 1, "hi"}));
    EXPECT_EQ(uni->NextWithCode(kInPrivat), protocol::BuildInPrivat({"old", 1, "hi"}));
}

// Logs keep every character: a line 1251 can hold is written in 1251 as
// before, any other line in UTF-8.
TEST_F(UnicodeWireTest, ChannelLogKeepsEveryCharacter) {
    auto uni = Unicode("uni");
    Join(*uni, "lobby");
    uni->Send(protocol::BuildMsg("lobby", "\u041F\u0440\u0438\u0432\u0435\u0442"));
    uni->Send(protocol::BuildMsg("lobby", "\u4F60\u597D \U0001F44B"));
    PumpFor(100);
    std::ifstream in(engine().log().ChannelLogFile("lobby"), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("uni> \xCF\xF0\xE8\xE2\xE5\xF2\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("uni> \u4F60\u597D \U0001F44B\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace quorix::testing
