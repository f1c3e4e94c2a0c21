// User information and status over real sockets: WHOIS, WHOAMI, FINGER,
// USERPRESENT, NICK, AVATAR, COLOR, CHANGESEX, STATE, the date-time and
// version requests, and the console's PING, OFF and REN.

#include "channel_wire.h"
#include "chat_fixture.h"

#include "common/date_time.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/userinfo/user_operations.h"

#include <regex>

namespace quorix::testing {
namespace {

using server::ServerState;

// Adds two helpers on ChatServerTest: a join that waits for the server's reply, and the exact
// WHOIS answer expected for a user logged in by the fixture.
class UserInfoTest : public ChatServerTest {
protected:
    // Waiting for the code-16 reply means later steps see the membership in place; anything else
    // the join produces is left for the callers' Drain calls to clear.
    void Join(TestClient& c, const std::string& channel) {
        c.Send(protocol::BuildJoin({channel, "", ""}));
        c.NextWithCode(16);
    }
    // The WHOISINFO the fixture's login gives `nick` (sex 0).
    std::string WhoisOf(const std::string& nick, const std::string& channels, const std::string& opChannels) {
        const server::tuser& u = User(nick);
        return Msg(11, nick + kSep + '\0' + nick + " real" + kSep + nick + "@example.org" + kSep + "www." + nick +
                           kSep + channels + kSep + opChannels + kSep + "127.0.0.1" + kSep + u.hostName + kSep +
                           datetime::FormatDateTime(u.loginTime) + kSep +
                           datetime::FormatDateTime(u.lastActivity) + kSep);
    }
};

// Ann is in #chat and #team but is operator only in #team. So the channel field names both and the
// operator field names only #team. The query "aNN" still finds her, the log keeps the name as
// typed, and an unknown name gets notice 17.
TEST_F(UserInfoTest, WhoisIgnoresLetterCaseAndTellsTheChannels) {
    auto ann = LoggedIn("Ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "chat");
    Join(*ann, "team");
    // Operator status is set directly in the server state, so the test needs no operator command
    // from a client.
    ServerState::SetOperator(User("Ann"), "team");
    // Clears the join replies so that the next Next() is the WHOIS answer itself.
    ann->Drain();
    bob->Drain();

    // Channels appear '#'-prefixed and joined by ", " in the order ann joined them.
    const std::string expected = WhoisOf("Ann", "#chat, #team", "#team");
    bob->Send(protocol::BuildWhois("aNN"));
    EXPECT_EQ(bob->Next(), expected);
    EXPECT_EQ(LogLinesWith("User \"bob\" send WHOIS request about user \"aNN\""), 1);
    bob->Send(protocol::BuildWhois("nobody"));
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(17));
}

TEST_F(UserInfoTest, WhoamiAnswersWithTheOwnRecordAndSexChangesShowThere) {
    auto ann = LoggedIn("ann");
    ann->Send(protocol::BuildChangeSex(2));
    EXPECT_TRUE(ann->Drain().empty()) << "nobody is told of a sex change";
    EXPECT_EQ(LogLinesWith("User \"ann\" changed sex"), 1);
    // Formatted by the same function the server uses; both time fields of the WHOAMI answer are
    // compared with it.
    const std::string loginTime = datetime::FormatDateTime(User("ann").loginTime);
    ann->Send(protocol::BuildWhoAmI());
    const std::string info = ann->Next();
    ASSERT_EQ(CodeOf(info), 11);
    const protocol::WhoisInfo w = protocol::ParseWhoisInfo(PayloadOf(info));
    EXPECT_EQ(w.nickname, "ann");
    EXPECT_EQ(w.sex, 2);
    EXPECT_EQ(w.channels, "");
    EXPECT_EQ(w.loginTime, loginTime);
    EXPECT_EQ(w.lastActivity, loginTime) << "the record is taken before the activity time moves";
    EXPECT_EQ(LogLinesWith("User \"ann\" send WHOAMI request"), 1);
}

// With the all flag, FINGER lists the server's record and then the users. A search by e-mail
// returns just the matching record, and an all-empty search returns an empty list. The last search
// names nobody as nickname but "bob real" as real name and still finds bob, so one matching
// non-empty field is enough.
TEST_F(UserInfoTest, FingerSearches) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "chat");
    Join(*ann, "team");
    ann->Drain();
    bob->Drain();

    bob->Send(protocol::BuildFinger({true}));
    const std::string all = bob->Next();
    // The server's record must lead the list and is compared byte for byte. Users follow in an
    // order the test does not fix, so they are only searched for.
    const std::string serverRecord = std::string("Server") + kSep + "Voror" + kSep + kSep + kSep + "199" + kSep + kSep + kSep;
    // Unlike WHOIS's "#chat, #team", a FINGER record lists channels without '#' and joined by
    // \x01.
    const std::string annRecord = std::string("ann") + kSep + "ann real" + kSep + "ann@example.org" + kSep + "www.ann" +
                                  kSep + "5" + kSep + "chat\x01team" + kSep + kSep;
    EXPECT_EQ(all.substr(0, 1 + serverRecord.size()), Msg(23, serverRecord));
    EXPECT_NE(all.find(annRecord), std::string::npos);
    // bob is in no channel, so only his nickname framed by separators is checked.
    EXPECT_NE(all.find(std::string(1, kSep) + "bob" + kSep), std::string::npos);

    bob->Send(protocol::BuildFinger({false, "", "", "ann@example.org", ""}));
    EXPECT_EQ(bob->Next(), Msg(23, annRecord));
    bob->Send(protocol::BuildFinger({false, "", "", "", ""}));
    EXPECT_EQ(bob->Next(), Msg(23)) << "empty fields match nobody";
    bob->Send(protocol::BuildFinger({false, "nobody", "bob real", "", ""}));
    EXPECT_EQ(protocol::ParseFingerList(PayloadOf(bob->Next())).at(0).nickname, "bob");
}

TEST_F(UserInfoTest, UserPresentIsExact) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    bob->Send(protocol::BuildUserPresent("ann"));
    // The answer is the single byte 0x05 followed by the nickname.
    EXPECT_EQ(bob->Next(), Msg(27, std::string(1, '\x05') + "ann"));
    bob->Send(protocol::BuildUserPresent("ANN"));
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(17));
    bob->Send(protocol::BuildUserPresent("bob"));
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(27));
}

// Any nickname already online, the user's own included, is refused with notice 15. A registered
// nickname with a different password is refused with notice 12, while one registered with ann's
// own login password is accepted. The change goes to ann and to whoever shares a channel with her,
// and the server's lookup by nickname moves to the new name.
TEST_F(UserInfoTest, NickChangeRules) {
    auto ann = LoggedIn("ann", "annpw");
    auto bob = LoggedIn("bob");
    auto cid = LoggedIn("cid");
    Join(*ann, "chat");
    Join(*bob, "chat");
    ann->Drain();
    bob->Drain();
    cid->Drain();

    ann->Send(protocol::BuildNick("ann"));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(15)) << "the own nickname is online";
    ann->Send(protocol::BuildNick("bob"));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(15));
    // The fifth field is the password; "other" differs from ann's "annpw", while "own" below is
    // registered with "annpw".
    ASSERT_TRUE(engine().services().registeredUsers.RegisterUser({"vip", "", "", "", "other"}));
    ann->Send(protocol::BuildNick("vip"));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(12));
    EXPECT_TRUE(bob->Drain().empty()) << "nobody is told of a refused change";
    ASSERT_TRUE(engine().services().registeredUsers.RegisterUser({"own", "", "", "", "annpw"}));

    ann->Send(protocol::BuildNick("own"));
    // Old and new nickname split by the separator; ann and bob get the same bytes.
    const std::string changed = Msg(15, "ann" + std::string(1, kSep) + "own");
    EXPECT_EQ(ann->Next(), changed);
    EXPECT_EQ(bob->Next(), changed);
    EXPECT_TRUE(cid->Drain().empty()) << "cid shares no channel";
    EXPECT_EQ(LogLinesWith("User \"ann\" changed nickname to \"own\""), 1);
    EXPECT_NE(engine().state().FindUserByNick("own"), nullptr);
    EXPECT_EQ(engine().state().FindUserByNick("ann"), nullptr);
}

TEST_F(UserInfoTest, AvatarColourAndStateGoToTheChannelMatesAndTheUser) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    auto cid = LoggedIn("cid");
    Join(*ann, "chat");
    Join(*bob, "chat");
    ann->Drain();
    bob->Drain();
    cid->Drain();

    struct Case {
        std::string request;
        uint8_t answer;
        std::string payloadAfterNick;
        std::string log;
    };
    // The colour 0xFF0810 goes out as the three bytes FF 08 10, high byte first. State 2 is logged
    // as "busy", while state 9 is logged with an empty name yet still stored and sent.
    const std::vector<Case> cases = {
        {protocol::BuildAvatar(0x08), 14, "\x08", "User \"ann\" changed avatar"},
        {protocol::BuildColor(0xFF0810), 28, "\xFF\x08\x10", "User \"ann\" changed color"},
        {protocol::BuildState(2), 38, "\x02", "User \"ann\" changed state to: \"busy\""},
        {protocol::BuildState(9), 38, "\x09", "User \"ann\" changed state to: \"\""},
    };
    for (const Case& k : cases) {
        ann->Send(k.request);
        const std::string expected = Msg(k.answer, "ann" + std::string(1, kSep) + k.payloadAfterNick);
        EXPECT_EQ(ann->Next(), expected) << k.log;
        EXPECT_EQ(bob->Next(), expected) << k.log;
        EXPECT_EQ(LogLinesWith(k.log), 1);
    }
    EXPECT_TRUE(cid->Drain().empty());
    EXPECT_EQ(User("ann").avatar, 8);
    EXPECT_EQ(User("ann").colour, "\xFF\x08\x10");
    EXPECT_EQ(User("ann").state, 9);

    cid->Send(protocol::BuildColor(0x010203));
    EXPECT_TRUE(cid->Drain().empty()) << "a user in no channel tells nobody, itself included";
    EXPECT_TRUE(ann->Drain().empty());
}

TEST_F(UserInfoTest, DateTimeAndVersion) {
    auto ann = LoggedIn("ann");
    // Day, month and four-digit year, optionally followed by a one- or two-digit hour, minutes and
    // seconds; only the shape is checked because the clock moves.
    const std::regex dateTime(R"(\d\d\.\d\d\.\d{4}( \d{1,2}:\d\d:\d\d)?)");
    ann->Send(protocol::BuildGetDateTime());
    const std::string now = ann->Next();
    EXPECT_EQ(CodeOf(now), 31);
    EXPECT_TRUE(std::regex_match(PayloadOf(now), dateTime)) << PayloadOf(now);
    ann->Send(protocol::BuildSyncDateTime());
    const std::string sync = ann->Next();
    EXPECT_EQ(CodeOf(sync), 32);
    EXPECT_TRUE(std::regex_match(PayloadOf(sync), dateTime)) << PayloadOf(sync);
    ann->Send(protocol::BuildGetServVer());
    EXPECT_EQ(ann->Next(), Msg(34, "Quorix Server. Version 2.1.0.0 from 16.01.2006"));
    EXPECT_EQ(LogLinesWith("User \"ann\" send date&time information request"), 1);
    EXPECT_EQ(LogLinesWith("User \"ann\" send date&time synchonization request"), 1);
}

// Console commands take a user by name and return a text for the console. PING sends code 36 and
// the client's PONG is logged, OFF sends code 39, and REN sends code 40 with the new name. The
// server keeps the old nickname until the client renames itself.
TEST_F(UserInfoTest, ConsolePingOffAndRename) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    EXPECT_EQ(server::PingUser(engine(), "ann"), "PING user \"ann\"");
    EXPECT_EQ(ann->Next(), Msg(36));
    ann->Send(protocol::BuildUserPong());
    // Runs the server loop long enough for the PONG to be read and logged before counting log
    // lines.
    PumpFor(20);
    EXPECT_EQ(LogLinesWith("User \"ann\" answer - \"PONG!\""), 1);

    EXPECT_EQ(server::SwitchOffUser(engine(), "bob"), "OFF user \"bob\"");
    EXPECT_EQ(bob->Next(), Msg(39));
    // The old and new names come in one string, split by a space.
    EXPECT_EQ(server::RenameUser(engine(), "ann anna"), "Done.");
    EXPECT_EQ(ann->Next(), Msg(40, "anna"));
    EXPECT_NE(engine().state().FindUserByNick("ann"), nullptr) << "the client renames itself";

    // PingUser and SwitchOffUser share a signature, so one loop checks their unknown-user answer.
    for (auto* op : {&server::PingUser, &server::SwitchOffUser})
        EXPECT_EQ(op(engine(), "nobody"), "Error #0006: Unknown user");
    EXPECT_EQ(server::RenameUser(engine(), "nobody x"), "Error #0006: Unknown user");
    // Renaming onto a nickname that is online is refused, and the Drain below shows ann was sent
    // nothing for it.
    EXPECT_EQ(server::RenameUser(engine(), "ann bob"),
              "Error #0020: Unnable rename user - destination name already exists");
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_EQ(server::server_verserv(engine()), "Quorix Server. Version 2.1.0.0 from 16.01.2006");
}

}  // namespace
}  // namespace quorix::testing
