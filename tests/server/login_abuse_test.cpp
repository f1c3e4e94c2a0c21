// Logins and nickname changes from a hostile client: password guessing,
// nicknames that would break the protocol or the logs, requests sent in the
// same packet as the login, and a first frame that is not a login.

#include "chat_fixture.h"

#include "protocol/codes.h"
#include "protocol/server_messages.h"
#include "server/core/abuse_limits.h"
#include "server/core/accounts/background_work.h"
#include "server/core/sessions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorix::testing {
namespace {

namespace limits = server::limits;

std::string LoginFrame(const std::string& nick, const std::string& password = {}) {
    protocol::LoginRequest login;
    login.nickname = nick;
    login.password = password;
    return protocol::EncodeFrame(protocol::BuildLogin(login));
}

class LoginAbuseTest : public ChatServerTest {
protected:
    // Registers `nick` with `password` and logs out again.
    void Register(const std::string& nick, const std::string& password) {
        auto c = LoggedIn(nick, password);
        c.reset();
        ASSERT_TRUE(PumpUntil([&] { return !engine().state().FindUserByNick(nick); }));
    }
};

// --- password guessing -----------------------------------------------------------

TEST_F(LoginAbuseTest, AConnectionIsClosedAfterAFewWrongPasswords) {
    Register("owner", "right");
    auto guesser = Connect();
    for (int i = 1; i <= limits::kWrongPasswordsPerConnection; ++i) {
        guesser->SendRaw(LoginFrame("owner", "guess" + std::to_string(i)));
        EXPECT_EQ(guesser->NextWithCode(10, 10000), protocol::BuildNotice(12)) << "attempt " << i;
    }
    EXPECT_TRUE(guesser->ClosedByServer());
    EXPECT_EQ(LogLinesWith("wrong passwords; connection closed"), 1);
}

TEST_F(LoginAbuseTest, AfterAWrongPasswordTheNextCheckOfTheNicknameWaits) {
    Register("owner", "right");
    auto first = Connect();
    first->SendRaw(LoginFrame("owner", "wrong"));
    ASSERT_EQ(first->NextWithCode(10), protocol::BuildNotice(12));
    // Even the right password, from another connection of the same address,
    // is not looked at before the wait is over...
    auto second = Connect();
    second->SendRaw(LoginFrame("owner", "right"));
    const int quiet = static_cast<int>(limits::kGuessDelayFirst.count()) / 2;
    EXPECT_TRUE(second->Drain(quiet).empty());
    // ...and then it logs in.
    EXPECT_FALSE(second->NextWithCode(20, 5000).empty());
    // A nickname nobody guessed at is not held up.
    auto bystander = Connect();
    EXPECT_TRUE(bystander->Login("bystander"));
}

// Waits for the first message with one of `codes`; empty on time-out.
std::string FirstOf(TestClient& c, std::initializer_list<uint8_t> codes, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        const std::string m = c.Next(100);
        if (!m.empty() && std::find(codes.begin(), codes.end(), CodeOf(m)) != codes.end()) return m;
    }
    return {};
}

// Several people behind one address (a household, an office, a provider's
// NAT) is normal. A wrong guess by one of them makes the next check of that
// nickname from the address wait; the owner's right password, sent during
// the wait, is checked when it ends and gets in: it is neither refused nor
// counted as another wrong guess.
TEST_F(LoginAbuseTest, TheRightPasswordAfterSomeoneElsesWrongGuessAtTheAddressGetsIn) {
    enum class Way { Login, Nick };
    const struct {
        const char* name;
        Way guess, owner;
    } cases[] = {
        {"guess by LOGIN, owner by LOGIN", Way::Login, Way::Login},
        {"guess by LOGIN, owner by NICK", Way::Login, Way::Nick},
        {"guess by NICK, owner by LOGIN", Way::Nick, Way::Login},
        {"guess by NICK, owner by NICK", Way::Nick, Way::Nick},
    };
    constexpr int kAnswerMs = 15000;
    int n = 0;
    for (const auto& k : cases) {
        const std::string number = std::to_string(++n);
        const std::string owner = "owner" + number;
        Register(owner, "right");
        // Both people are on before the guess, so nothing slow lies between
        // the wrong guess and the owner's attempt.
        auto guesser = k.guess == Way::Login ? Connect() : LoggedIn("guesser" + number, "wrong");
        auto mine = k.owner == Way::Login ? Connect() : LoggedIn("alias" + number, "right");
        if (k.guess == Way::Login) guesser->SendRaw(LoginFrame(owner, "wrong"));
        else guesser->Send(protocol::BuildNick(owner));
        ASSERT_EQ(guesser->NextWithCode(10, kAnswerMs), protocol::BuildNotice(12)) << k.name;

        if (k.owner == Way::Login) {
            mine->SendRaw(LoginFrame(owner, "right"));
            EXPECT_EQ(CodeOf(FirstOf(*mine, {10, 20}, kAnswerMs)), 20) << k.name;
        } else {
            // A request behind NICK waits for it and sees the new nickname.
            mine->SendRaw(protocol::EncodeFrame(protocol::BuildNick(owner)) +
                          protocol::EncodeFrame(protocol::BuildWhoAmI()));
            EXPECT_EQ(FirstOf(*mine, {10, 15}, kAnswerMs), protocol::BuildNickChanged({"alias" + number, owner}))
                << k.name;
            EXPECT_EQ(protocol::ParseWhoisInfo(PayloadOf(mine->NextWithCode(11, kAnswerMs))).nickname, owner)
                << k.name;
        }
        EXPECT_EQ(engine().sessions().guesses().Failures("127.0.0.1", owner), 0) << k.name;
        // The guesser, at the same address, is still served.
        guesser->Send(protocol::BuildPing());
        if (k.guess == Way::Nick) EXPECT_EQ(CodeOf(guesser->NextWithCode(24, kAnswerMs)), 24) << k.name;
    }
}

TEST_F(LoginAbuseTest, NickToARegisteredNicknameChecksThePasswordOffTheEventLoop) {
    Register("alpha", "shared");
    auto beta = LoggedIn("beta", "shared");  // registers beta with the same password
    auto other = LoggedIn("other");
    // Keep every password worker busy: a check that runs there must wait.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> blocked{0};
    constexpr int kBlockers = 8;  // more than the pool has threads
    for (int i = 0; i < kBlockers; ++i)
        server::PasswordWorkers().Run([&] {
            ++blocked;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
        });
    beta->SendRaw(protocol::EncodeFrame(protocol::BuildNick("alpha")) +
                  protocol::EncodeFrame(protocol::BuildWhoAmI()));
    // The loop is free meanwhile, and beta's next request waits its turn.
    other->Send(protocol::BuildPing());
    EXPECT_EQ(CodeOf(other->NextWithCode(24)), 24);
    EXPECT_TRUE(beta->Drain(50).empty()) << "NICK was decided on the event loop";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    const std::string changed = beta->NextWithCode(15, 5000);
    EXPECT_EQ(changed, protocol::BuildNickChanged({"beta", "alpha"}));
    const std::string whoami = beta->NextWithCode(11);
    EXPECT_EQ(protocol::ParseWhoisInfo(PayloadOf(whoami)).nickname, "alpha");
}

// --- nicknames -------------------------------------------------------------------------

TEST_F(LoginAbuseTest, NicknamesThatBreakTheProtocolAreRefusedAtLogin) {
    struct Case {
        const char* name;
        std::string nick;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"separator alone", "\x08"},
        {"60 000 bytes", std::string(60000, 'n')},
        {"one byte too long", std::string(limits::kLongestNickname + 1, 'n')},
        {"NUL byte", std::string("ab\0cd", 5)},
        {"line break and escape", "evil\r\n\x1b[2J"},
        {"tab", "a\tb"},
    };
    for (const Case& k : cases) {
        auto c = Connect();
        c->SendRaw(LoginFrame(k.nick));
        EXPECT_EQ(c->Next(), protocol::BuildNotice(4)) << k.name;
        EXPECT_TRUE(c->ClosedByServer()) << k.name;
    }
    EXPECT_EQ(engine().state().userCount(), 1);
    // The longest nickname a client can type is taken.
    EXPECT_TRUE(Connect()->Login(std::string(limits::kLongestNickname, 'n')));
}

TEST_F(LoginAbuseTest, NickRefusesTheSameNicknames) {
    auto c = LoggedIn("plain");
    for (const std::string& bad : {std::string(), std::string("x\r\ny"), std::string(100, 'x')}) {
        c->Send(protocol::BuildNick(bad));
        EXPECT_EQ(c->NextWithCode(10), protocol::BuildNotice(15));
    }
    EXPECT_NE(engine().state().FindUserByNick("plain"), nullptr);
}

// --- requests in the login's packet ------------------------------------------------------

TEST_F(LoginAbuseTest, RequestsInTheSamePacketAsTheLoginAreHandledAfterIt) {
    auto c = Connect();
    protocol::JoinRequest join;
    join.channel = "lobby";
    c->SendRaw(LoginFrame("eager") + protocol::EncodeFrame(protocol::BuildJoin(join)) +
               protocol::EncodeFrame(protocol::BuildPing()));
    EXPECT_FALSE(c->NextWithCode(20).empty());
    EXPECT_FALSE(c->NextWithCode(21).empty()) << "JOIN behind the login was lost";
    EXPECT_EQ(CodeOf(c->NextWithCode(24)), 24);
    EXPECT_EQ(User("eager").colour, std::string("\x00\x00\x00", 3)) << "next frame read into the login";
}

TEST_F(LoginAbuseTest, AWrongPasswordAndTheNextAttemptInOnePacketAreTwoAttempts) {
    Register("owner", "right");
    auto c = Connect();
    c->SendRaw(LoginFrame("owner", "wrong") + LoginFrame("owner", "right"));
    EXPECT_EQ(c->NextWithCode(10), protocol::BuildNotice(12));
    EXPECT_FALSE(c->NextWithCode(20, 5000).empty());
}

TEST_F(LoginAbuseTest, AFirstFrameWithAnotherCodeIsNoLogin) {
    protocol::LoginRequest login;
    login.nickname = "sneaky";
    std::string message = protocol::BuildLogin(login);
    message[0] = static_cast<char>(protocol::RequestCode::MSG);
    auto c = Connect();
    c->SendRaw(protocol::EncodeFrame(message));
    EXPECT_EQ(c->Next(), protocol::BuildNotice(11));
    EXPECT_TRUE(c->ClosedByServer());
    EXPECT_EQ(engine().state().FindUserByNick("sneaky"), nullptr);
}

}  // namespace
}  // namespace quorix::testing
