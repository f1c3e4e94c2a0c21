// Registered users (users.dat) and operator accounts (ops.dat): registration
// at the first login, the password check off the event loop, older plain
// passwords, full lists, and what survives a restart.

#include "chat_fixture.h"

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "common/secrets.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/sessions.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace quorix::testing {
namespace {

using server::treguser;

// Every field is made from the nickname, so a users.dat entry can be checked against a known
// prefix.
std::string LoginMessage(const std::string& nick, const std::string& password) {
    protocol::LoginRequest login;
    login.nickname = nick;
    login.email = nick + "@example.org";
    login.realName = nick + " real";
    login.web = "www." + nick;
    login.password = password;
    return protocol::BuildLogin(login);
}

class AccountsTest : public ChatServerTest {
protected:
    server::ChatServices& services() { return engine().services(); }
    std::filesystem::path UsersDat() { return engine().DataFile("users.dat"); }
    // users.dat as written, once the background writer is done.
    IniDocument WrittenUsers() {
        services().writer.WaitIdle();
        return IniDocument::Load(UsersDat());
    }
};

TEST_F(AccountsTest, FirstLoginWithAPasswordRegistersTheNickname) {
    auto ann = LoggedIn("ann", "pw1");
    IniDocument users = WrittenUsers();
    EXPECT_EQ(users.ReadString("users", "count"), "1");
    const std::string entry = users.ReadString("users", "1");
    // An entry holds nickname, e-mail, real name and web address, each ended by 0x08, and the
    // password comes last.
    const std::string prefix = std::string("ann\x08") + "ann@example.org\x08" + "ann real\x08" + "www.ann\x08";
    ASSERT_EQ(entry.substr(0, prefix.size()), prefix);
    const std::string stored = entry.substr(prefix.size());
    // The password is kept as a hash, never as the typed text.
    EXPECT_TRUE(secrets::IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(secrets::VerifyPassword(stored, "pw1"));

    ann->Send(protocol::BuildFinger({true}));
    // The reply to the FINGER request comes with code 23 and is read as a list of users.
    auto list = protocol::ParseFingerList(PayloadOf(ann->NextWithCode(23)));
    auto it = std::find_if(list.begin(), list.end(), [](auto& e) { return e.nickname == "ann"; });
    ASSERT_NE(it, list.end());
    EXPECT_TRUE(it->registered);
    // registeredNow is 1 for the session whose login registered the nickname; a later login with
    // the same nickname gets 0.
    EXPECT_EQ(engine().state().FindUserByNick("ann")->registeredNow, 1);
}

TEST_F(AccountsTest, WrongOrEmptyPasswordGets0012AndTheSameConnectionCanRetry) {
    LoggedIn("ann", "pw1").reset();
    // The user count has to settle at 1 first, so the checks after each failed login show that it
    // added nobody.
    ASSERT_TRUE(PumpUntil([&] { return engine().state().userCount() == 1; }));

    auto c = Connect();
    // A wrong and an empty password are both refused with the same notice, and the connection
    // stays open for the next try.
    for (const char* wrong : {"bad", ""}) {
        c->Send(LoginMessage("ann", wrong));
        EXPECT_EQ(c->Next(), protocol::BuildNotice(12)) << wrong;
        EXPECT_EQ(engine().state().userCount(), 1);
    }
    // Each refused login writes the error line once, so two tries give two lines.
    EXPECT_EQ(LogLinesWith("Error #0003: Invalid user password"), 2);
    c->Send(LoginMessage("ann", "pw1"));
    EXPECT_EQ(CodeOf(c->Next()), 17);
    EXPECT_EQ(c->Next(), protocol::BuildLoggedIn());
    EXPECT_EQ(engine().state().FindUserByNick("ann")->registeredNow, 0);
}

// The password is checked off the event loop, yet requests sent behind the login must still be
// answered after the login reply and in the order sent.
TEST_F(AccountsTest, RequestsSentBehindALoginAreAnsweredAfterIt) {
    LoggedIn("ann", "pw1").reset();
    auto c = Connect();
    c->Send(LoginMessage("ann", "pw1"));  // checked off the loop
    c->Send(protocol::BuildPing());
    c->Send(protocol::BuildGetServVer());
    EXPECT_EQ(CodeOf(c->Next()), 17);
    EXPECT_EQ(c->Next(), protocol::BuildLoggedIn());
    EXPECT_EQ(c->Next(), protocol::BuildPong());
    EXPECT_EQ(c->Next(), protocol::BuildServerVersion());
}

TEST_F(AccountsTest, AClientThatLeavesDuringItsRegistrationRegistersNothing) {
    auto ann = LoggedIn("ann");  // the address's host name is known from now on
    // A raw socket is used so the client can close right after sending its login, while the
    // password check is still running.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = LoopbackAddress(port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string frame = protocol::EncodeFrame(LoginMessage("ghost", "pw"));
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    ::close(fd);
    PumpFor(100);
    EXPECT_EQ(services().registeredUsers.Find("ghost"), nullptr);
    EXPECT_EQ(engine().state().FindUserByNick("ghost"), nullptr);
    // The pending login is dropped together with its connection, leaving no half-made registration
    // or user behind.
    EXPECT_EQ(engine().sessions().pendingCount(), 0u);
}

TEST_F(AccountsTest, AnOlderPlainPasswordIsAcceptedAndStoredHashedAtTheNextWrite) {
    // One registered user whose password is stored as plain text.
    ASSERT_TRUE(WriteFileAtomically(UsersDat(), "[users]\r\ncount=1\r\n1=old\x08o@x\x08Old\x08w\x08secret\r\n"));
    engine().ReloadAccounts();

    auto bad = Connect();
    // The plain comparison is case-sensitive, so "Secret" does not match "secret".
    bad->Send(LoginMessage("old", "Secret"));
    EXPECT_EQ(bad->Next(), protocol::BuildNotice(12));
    auto old = LoggedIn("old", "secret");
    // A successful login with the plain password does not rewrite the file by itself.
    EXPECT_EQ(WrittenUsers().ReadString("users", "1"), "old\x08o@x\x08Old\x08w\x08secret") << "not written yet";

    auto fresh = LoggedIn("fresh", "pw2");  // a registration writes the file
    IniDocument users = WrittenUsers();
    EXPECT_EQ(users.ReadString("users", "count"), "2");
    const std::string first = users.ReadString("users", "1");
    // The password is the last field, after the last 0x08.
    const std::string stored = first.substr(first.rfind('\x08') + 1);
    EXPECT_TRUE(secrets::IsPasswordHash(stored)) << first;
    EXPECT_TRUE(secrets::VerifyPassword(stored, "secret"));
    EXPECT_TRUE(users.ReadString("users", "2").starts_with("fresh\x08"));

    // Once the old session is gone, the same plain password still logs in against the stored hash.
    old.reset();
    ASSERT_TRUE(PumpUntil([&] { return !engine().state().FindUserByNick("old"); }));
    EXPECT_TRUE(LoggedIn("old", "secret"));
}

TEST_F(AccountsTest, AFullListLetsANewNicknameInWithoutRegistration) {
    // Fills the list to kMaxRegisteredUsers, which the log line below gives as 500, so the next
    // registration is refused.
    for (int i = 0; i < server::kMaxRegisteredUsers; ++i)
        ASSERT_TRUE(services().registeredUsers.RegisterUser(treguser{"u" + std::to_string(i), "", "", "", "x"}));
    EXPECT_FALSE(services().registeredUsers.RegisterUser(treguser{"one more", "", "", "", "x"}));

    // A full list still lets the login through: the user is in, but not registered and not stored.
    auto late = LoggedIn("late", "pw");
    EXPECT_EQ(engine().state().FindUserByNick("late")->registeredNow, 0);
    EXPECT_EQ(services().registeredUsers.Find("late"), nullptr);
    EXPECT_EQ(LogLinesWith("Registered users list full (500 nicknames); \"late\" logs in without registration"), 1);
}

TEST_F(AccountsTest, AStoppedAndRestartedServerKeepsRegistrationsAndStatistics) {
    {
        // A PING and a WHOAMI give the request statistics something to save.
        auto ann = LoggedIn("ann", "pw1");
        ann->Send(protocol::BuildPing());
        ann->Send(protocol::BuildWhoAmI());
        EXPECT_EQ(ann->Next(), protocol::BuildPong());
        EXPECT_EQ(CodeOf(ann->Next()), 11);
    }
    ASSERT_TRUE(PumpUntil([&] { return engine().state().userCount() == 1; }));
    // The first engine is shut down before a second one starts on the same folder, so only what
    // was written to disk carries over.
    engine().Shutdown();

    std::vector<std::string> lines;
    server::ServerEngine again(dir(), [&](const std::string& line) { lines.push_back(line); });
    again.Startup();
    ASSERT_TRUE(PumpUntil([&] { return again.serverRunning(); }));
    const server::RequestStatistics& stats = again.services().requestStatistics;
    // Totals survive the restart, while currentCount starts again at 0.
    EXPECT_EQ(stats.entry("PING").totalCount, 1);
    EXPECT_EQ(stats.entry("PING").totalSize, 4);
    EXPECT_EQ(stats.entry("WHOAMI").totalCount, 1);
    EXPECT_EQ(stats.entry("PING").currentCount, 0);

    // The second engine reads the same server.ini, so it listens on the fixture's port.
    auto c = std::make_unique<TestClient>(port());
    // The stored hash is read again after the restart: a wrong password is refused and the right
    // one gets in.
    c->Send(LoginMessage("ann", "wrong"));
    EXPECT_EQ(c->Next(), protocol::BuildNotice(12));
    c->Send(LoginMessage("ann", "pw1"));
    EXPECT_FALSE(c->NextWithCode(20).empty());
    const server::tuser* ann = again.state().FindUserByNick("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_GT(ann->totalOutTraffic, 0) << "traffic of the first session, from users.stat";
    EXPECT_GT(ann->totalInTraffic, 0);
    c.reset();
    again.Shutdown();
}

TEST(OperatorAccountsFile, AccountsReadAndWriteTheirFields) {
    struct Case {
        std::string value;
        server::toperator expected;
    };
    // The first field is a string of flag characters and the fourth carries the admin flag; the
    // channel list keeps its 0x08 separators, the last one included; an empty value gives a
    // default account.
    const std::vector<Case> cases = {
        {std::string("110\x08") + "ann\x08" + "10.0.0.1\x08" + "host\x08" + "admin\x08" + "chat\x08" + "xchat\x08",
         {"ann", "10.0.0.1", "host", "chat\x08xchat\x08", 1, 1, 1, 0}},
        {std::string("0x1\x08\x08\x08h\x08\x08"), {"", "", "h", "", 0, 0, 0, 1}},
        {"", {}},
    };
    for (const Case& k : cases) {
        const server::toperator a = server::OperatorAccounts::SplitAccount(k.value);
        EXPECT_EQ(a.nickname, k.expected.nickname);
        EXPECT_EQ(a.address, k.expected.address);
        EXPECT_EQ(a.hostName, k.expected.hostName);
        EXPECT_EQ(a.channels, k.expected.channels);
        EXPECT_EQ(a.isAdmin, k.expected.isAdmin);
        EXPECT_EQ(a.matchNick, k.expected.matchNick);
        EXPECT_EQ(a.matchAddress, k.expected.matchAddress);
        EXPECT_EQ(a.matchHost, k.expected.matchHost);
    }
    // JoinAccount rebuilds the first value byte for byte, trailing 0x08 included.
    EXPECT_EQ(server::OperatorAccounts::JoinAccount(server::OperatorAccounts::SplitAccount(cases[0].value)),
              cases[0].value);
}

TEST(OperatorAccountsFile, SaveThenLoadKeepsEveryAccountAndAFullListRefusesMore) {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "ops.dat";
    server::OperatorAccounts ops;
    // kMaxOperators fills the list, which the loaded size shows to be 500, so one more is refused.
    for (int i = 0; i < server::kMaxOperators; ++i)
        ASSERT_TRUE(ops.AddOperator({"n" + std::to_string(i), "", "", "c\x08", 0, 1, 0, 0}));
    EXPECT_FALSE(ops.AddOperator({}));
    ASSERT_TRUE(ops.SaveOperators(file));
    server::OperatorAccounts loaded;
    loaded.LoadOperators(file);
    ASSERT_EQ(loaded.accounts().size(), 500u);
    // Loading keeps the saved order, so the last entry added is still last.
    EXPECT_EQ(loaded.accounts()[499].nickname, "n499");
    EXPECT_EQ(loaded.accounts()[0].channels, "c\x08");

    // A missing file leaves an empty list.
    server::OperatorAccounts missing;
    missing.LoadOperators(file.parent_path() / "none.dat");
    EXPECT_TRUE(missing.accounts().empty());
}

}  // namespace
}  // namespace quorix::testing
