// The login path from the first bytes of a connection to its user record:
// how the first frame is cut from the stream, what is refused before any
// login is read, what the record keeps of the login as sent, the reads that
// wait behind a login, and the server's own user made by the same routine.

#include "chat_fixture.h"

#include "protocol/codes.h"
#include "protocol/notices.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/background_work.h"
#include "server/core/sessions.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace quorix::testing {
namespace {

using namespace std::string_literals;

std::string Frame(const std::string& message) { return protocol::EncodeFrame(message); }

std::string LoginMessage(const std::string& nick, const std::string& password = {}) {
    protocol::LoginRequest login;
    login.nickname = nick;
    login.password = password;
    return protocol::BuildLogin(login);
}

// Keeps every password worker busy until destroyed, so a login that needs a
// hash waits, with its connection's later reads held, as long as the test wants.
class BusyPasswordWorkers {
public:
    BusyPasswordWorkers() {
        for (int i = 0; i < kBlockers; ++i)
            server::PasswordWorkers().Run([gate = gate_] {
                std::unique_lock lock(gate->mutex);
                gate->opened.wait(lock, [&] { return gate->open; });
            });
    }
    ~BusyPasswordWorkers() { Release(); }
    void Release() {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }

private:
    static constexpr int kBlockers = 8;  // more than the pool has threads
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// Codes of the messages that arrive before PONG (code 24), the answer to a
// PING sent last; empty when PONG does not come.
std::vector<uint8_t> CodesBeforePong(TestClient& client, int firstWaitMs = 2000) {
    std::vector<uint8_t> codes;
    for (std::string m = client.Next(firstWaitMs); !m.empty(); m = client.Next()) {
        if (CodeOf(m) == 24) return codes;
        codes.push_back(CodeOf(m));
    }
    return {};
}

// LOGGEDIN (20) came, then the answer to a JOIN (21).
bool LoggedInThenJoined(const std::vector<uint8_t>& codes) {
    const auto loggedIn = std::find(codes.begin(), codes.end(), 20);
    return loggedIn != codes.end() && std::find(loggedIn, codes.end(), 21) != codes.end();
}

class LoginPathTest : public ChatServerTest {
protected:
    std::string ExtraIni() const override { return "[server]\r\nemail=admin@example.org\r\nurl=http://example.org\r\n"; }
};

TEST_F(LoginPathTest, TheServersOwnUserIsMadeFromItsLoginFields) {
    const server::tuser& self = User("Server");
    EXPECT_EQ(self.sex, 0);
    EXPECT_EQ(self.alternateNick, "");
    EXPECT_EQ(self.realName, "Voror");
    EXPECT_EQ(self.email, "admin@example.org");
    EXPECT_EQ(self.www, "http://example.org");
    EXPECT_EQ(self.password, "");
    EXPECT_EQ(self.avatar, 199);
    EXPECT_EQ(self.colour, "000");
    EXPECT_EQ(self.state, 1);
    EXPECT_EQ(self.address, "Quorix Server");
    EXPECT_EQ(self.hostName, "Varid");
    EXPECT_EQ(self.port, 2004);
    EXPECT_EQ(LogLinesWith("Registered user \"Server\""), 1);
}

// Every field is taken as sent, the colour too: the bytes behind the avatar,
// however many. The traffic count starts at the bytes behind the version.
TEST_F(LoginPathTest, TheRecordKeepsTheLoginAsSent) {
    struct Case {
        const char* name;
        std::string nick;
        std::string afterNick;  // the payload behind the nickname's separator
        uint8_t sex, avatar;
        std::string alt, realName, email, www, password, colour;
    };
    const Case cases[] = {
        {"whole", "whole", "\x02" "alt\bReal\bw@x\bwww\b\b\x07\x10\x20\x30", 2, 7, "alt", "Real", "w@x", "www", "",
         "\x10\x20\x30"},
        {"two colour bytes", "short", "\x01\b\b\b\b\b\x05\x12\x34", 1, 5, "", "", "", "", "", "\x12\x34"},
        {"five colour bytes", "long", "\x01\b\b\b\b\b\x05\x01\x02\x03\x04\x05", 1, 5, "", "", "", "", "",
         "\x01\x02\x03\x04\x05"},
        {"cut before the avatar", "cut", "\x01" "a\bb\bc\bd\b\b", 1, 0, "a", "b", "c", "d", "", ""},
        {"raw bytes that are separators", "seps", "\b\b\b\b\b\b\b\b\b\b", 8, 8, "", "", "", "", "", "\b\b\b"},
    };
    for (const Case& c : cases) {
        const std::string message = "\x02" "2.1.0.0\b" + c.nick + "\b" + c.afterNick;
        auto client = Connect();
        client->Send(message);
        ASSERT_FALSE(client->NextWithCode(20).empty()) << c.name;
        const server::tuser& u = User(c.nick);
        EXPECT_EQ(u.sex, c.sex) << c.name;
        EXPECT_EQ(u.alternateNick, c.alt) << c.name;
        EXPECT_EQ(u.realName, c.realName) << c.name;
        EXPECT_EQ(u.email, c.email) << c.name;
        EXPECT_EQ(u.www, c.www) << c.name;
        EXPECT_EQ(u.password, c.password) << c.name;
        EXPECT_EQ(u.avatar, c.avatar) << c.name;
        EXPECT_EQ(u.colour, c.colour) << c.name;
        EXPECT_EQ(u.bytesReceived, static_cast<int64_t>(c.nick.size() + 1 + c.afterNick.size() + 12)) << c.name;
    }
}

TEST_F(LoginPathTest, AFirstFrameThatIsNoLoginIsRefusedUnread) {
    protocol::LoginRequest login;
    login.nickname = "sneaky";
    std::string asPing = protocol::BuildLogin(login);
    asPing[0] = static_cast<char>(protocol::RequestCode::PING);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "hello there"},
        {"one byte that is no frame marker", "x"},
        {"zero length", "{\0\0"s},
        {"zero length, then a login", "{\0\0"s + Frame(LoginMessage("sneaky"))},
        {"an empty PING", Frame("\x10")},
        {"a login's payload under another code", Frame(asPing)},
    };
    for (const Case& c : cases) {
        auto client = Connect();
        client->SendRaw(c.bytes);
        EXPECT_EQ(client->Next(), protocol::BuildNotice(protocol::kNoticeBadClientVersion)) << c.name;
        EXPECT_TRUE(client->ClosedByServer()) << c.name;
    }
    EXPECT_EQ(LogLinesWith("Trying registration"), 0);
    EXPECT_EQ(engine().state().userCount(), 1);
}

// The login, a JOIN and a PING in one stream, cut in two reads anywhere:
// the login is read whole, and the requests behind it follow it in order.
TEST_F(LoginPathTest, TheLoginStreamMayBeCutAnywhere) {
    const std::string nick = "cutter";
    const std::string login = Frame(LoginMessage(nick));
    const std::string stream = login + Frame(protocol::BuildJoin({"lobby", "", ""})) + Frame(protocol::BuildPing());
    const std::size_t cuts[] = {1, 2, 3, 4, login.size() / 2, login.size() - 1, login.size(), login.size() + 1,
                                login.size() + 3, login.size() + 5, stream.size() - 1};
    for (std::size_t cut : cuts) {
        auto client = Connect();
        client->SendRaw(stream.substr(0, cut));
        client->SendRaw(stream.substr(cut));
        EXPECT_TRUE(LoggedInThenJoined(CodesBeforePong(*client))) << "cut at " << cut;
        const server::tuser* u = engine().state().FindUserByNick(nick);
        ASSERT_NE(u, nullptr) << "cut at " << cut;
        EXPECT_EQ(u->colour, "\0\0\0"s) << "cut at " << cut;
        client.reset();
        ASSERT_TRUE(PumpUntil([&] { return !engine().state().FindUserByNick(nick); })) << cut;
    }
}

// While a login waits for its password hash, the connection's reads wait
// too: in order after the login, or the connection is closed once they pass
// the cap.
TEST_F(LoginPathTest, ReadsBehindAWaitingLoginFollowItInOrder) {
    BusyPasswordWorkers busy;
    auto client = Connect();
    client->SendRaw(Frame(LoginMessage("patient", "secret")));
    const std::string join = Frame(protocol::BuildJoin({"lobby", "", ""}));
    client->SendRaw(join.substr(0, 2));
    client->SendRaw(join.substr(2) + Frame(protocol::BuildPing()));
    busy.Release();
    EXPECT_TRUE(LoggedInThenJoined(CodesBeforePong(*client, 5000)));
}

TEST_F(LoginPathTest, TooMuchSentBehindAWaitingLoginClosesTheConnection) {
    BusyPasswordWorkers busy;
    auto client = Connect();
    client->SendRaw(Frame(LoginMessage("hoarder", "secret")));
    client->SendRaw(std::string(server::Sessions::kMostHeldBytes + 1, 'x'));
    EXPECT_TRUE(client->ClosedByServer());
    EXPECT_EQ(LogLinesWith("before its login was answered; connection closed"), 1);
}

}  // namespace
}  // namespace quorix::testing
