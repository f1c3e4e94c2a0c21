// Operators: the automatic operator check from ops.dat, OP, DEOP and KICK
// with their notices, the penalty for touching "Server", and the console's
// moderation operations.

#include "channel_wire.h"
#include "chat_fixture.h"

#include "common/atomic_file.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/moderation.h"

#include <algorithm>

namespace quorix::testing {
namespace {

using server::ServerState;

// Fixture for the operator tests; its helpers put clients into channels, make a user an operator,
// and rewrite ops.dat so that each test starts from a known set of accounts.
class ModerationTest : public ChatServerTest {
protected:
    // Sends a JOIN with empty extra fields and then waits for the code-16 message, so this
    // client's next read starts after all of its join replies.
    void Join(TestClient& c, const std::string& channel) {
        c.Send(protocol::BuildJoin({channel, "", ""}));
        c.NextWithCode(16);  // MEMBERS ends a join
    }
    // ops.dat with these account values, loaded now.
    void Accounts(const std::vector<std::string>& values) {
        // The file gets an [operators] section whose count= is the number of values, with entries
        // numbered from 1; two values give "count=2", then "1=…" and "2=…", each line ending in
        // CRLF.
        std::string text = "[operators]\r\ncount=" + std::to_string(values.size()) + "\r\n";
        for (std::size_t i = 0; i < values.size(); ++i) text += std::to_string(i + 1) + "=" + values[i] + "\r\n";
        // ReloadAccounts reads ops.dat from disk, so the write has to finish first. A failed
        // ASSERT returns only from this helper, and the calling test then goes on with the
        // accounts loaded before.
        ASSERT_TRUE(WriteFileAtomically(engine().DataFile("ops.dat"), text));
        engine().ReloadAccounts();
    }
    // Two users in "chat", ann operator there; both drained.
    void AnnOperatesChat(TestClient& ann, TestClient& bob) {
        // Ann becomes operator directly in the server state, after both clients have joined. The
        // drains throw away the join traffic, so each test reads only the replies to its own
        // requests.
        Join(ann, "chat");
        Join(bob, "chat");
        ServerState::SetOperator(User("ann"), "chat");
        ann.Drain();
        bob.Drain();
    }
};

// Fields are the giver, the channel and the nickname, joined by kSep under code 9. The automatic
// check and the console both leave the giver empty, as the tests below expect.
std::string OpGiven(const std::string& giver, const std::string& channel, const std::string& nick) {
    return Msg(9, giver + kSep + channel + kSep + nick);
}
// Same layout as OpGiven, but under code 12.
std::string OpTaken(const std::string& taker, const std::string& channel, const std::string& nick) {
    return Msg(12, taker + kSep + channel + kSep + nick);
}

TEST_F(ModerationTest, AnAddressAccountGivesOperatorStatusOnJoinWhateverTheNickname) {
    // The one account lists chat and names the loopback address, so every client in these tests
    // matches it whatever its nickname.
    Accounts({std::string("010\x08\x08") + "127.0.0.1\x08\x08\x08" + "chat\x08"});
    auto bob = LoggedIn("bob");
    // Bob goes to another channel first, so his later join of chat shows that the check runs again
    // on each join.
    Join(*bob, "other");
    auto ann = LoggedIn("anything");
    Join(*ann, "chat");
    // The joiner gets the code-9 message with an empty giver, and the channel carries its '#'
    // prefix even though the JOIN named plain "chat".
    EXPECT_EQ(ann->Next(), OpGiven("", "#chat", "anything"));
    EXPECT_EQ(User("anything").channels[0].isOperator, 1);
    EXPECT_EQ(LogLinesWith("User \"anything\" get channel #chat operator status"), 1);

    bob->Drain();
    bob->Send(protocol::BuildJoin({"chat", "", ""}));
    // Drain(200) collects everything bob's join produces, because the operator message arrives
    // among the join replies and not at a fixed position.
    std::vector<std::string> got = bob->Drain(200);
    EXPECT_NE(std::find(got.begin(), got.end(), OpGiven("", "#chat", "bob")), got.end())
        << "bob matches the same address";
    EXPECT_EQ(ann->NextWithCode(9), OpGiven("", "#chat", "bob")) << "every member is told";
}

TEST_F(ModerationTest, AccountMatchingRules) {
    struct Case {
        server::toperator account;
        bool matches;
    };
    const std::vector<Case> cases = {
        {{"ann", "1.2.3.4", "h", "", 0, 1, 0, 0}, true},
        {{"ann", "1.2.3.4", "other", "", 0, 1, 0, 1}, false},  // nick and host both needed
        {{"ann", "9.9.9.9", "h", "", 0, 1, 0, 1}, true},
        {{"bob", "1.2.3.4", "h", "", 0, 0, 0, 0}, false},      // nothing to compare
        {{"", "", "", "", 1, 0, 0, 0}, true},                   // administrator for everyone
        {{"", "1.2.3.4", "", "", 1, 0, 0, 0}, true},
        {{"", "5.5.5.5", "", "", 1, 0, 0, 0}, false},
    };
    // Streaming the index names the row that failed.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(server::AccountMatches(cases[i].account, "ann", "1.2.3.4", "h"), cases[i].matches) << i;

    // A name counts only when a separator follows it, so "xchat\x08" does not match "chat", and an
    // empty name matches a list that holds a single separator.
    EXPECT_TRUE(server::ChannelListed("xchat\x08" "chat\x08", "chat"));
    EXPECT_FALSE(server::ChannelListed("xchat\x08", "chat"));
    EXPECT_FALSE(server::ChannelListed("chat", "chat")) << "a name counts only with its separator";
    EXPECT_TRUE(server::ChannelListed("\x08", ""));
}

// Ann joins both channels before the account exists. The account, matching nickname boss and ann's
// host, is therefore applied only by a later check, which the NICK below triggers.
TEST_F(ModerationTest, NickAndHostAccountNeedsBothAndOneCheckGivesOneChannel) {
    auto ann = LoggedIn("ann");
    Join(*ann, "a");
    Join(*ann, "b");
    ann->Drain();
    // The host is read back from the server state, so the account matches whatever this connection
    // resolved to.
    const std::string host = User("ann").hostName;
    Accounts({"101\x08" "boss\x08\x08" + host + "\x08\x08" "a\x08" "b\x08"});

    // Taking the nickname boss runs the check, and only #a, the first listed channel, is granted.
    ann->Send(protocol::BuildNick("boss"));
    EXPECT_EQ(ann->NextWithCode(9), OpGiven("", "#a", "boss"));
    EXPECT_TRUE(ann->Drain().empty()) << "one channel per check";
    ann->Send(protocol::BuildNick("boss2"));
    // Nickname boss2 grants nothing, and channels[1], the #b entry, stays without operator status.
    for (const std::string& m : ann->Drain()) EXPECT_NE(CodeOf(m), 9) << "boss2 is not the account's nickname";
    EXPECT_EQ(User("boss2").channels[1].isOperator, 0);
    // Going back to boss runs the check again; with #a already granted, this time #b is granted.
    ann->Send(protocol::BuildNick("boss"));
    EXPECT_EQ(ann->NextWithCode(9), OpGiven("", "#b", "boss"));
}

TEST_F(ModerationTest, AnAdministratorWithEmptyFieldsOperatesEveryChannelJoined) {
    // Every field is empty except the last, yet joining each channel brings the code-9 message for
    // that channel.
    Accounts({"000\x08\x08\x08\x08" "admin\x08"});
    auto ann = LoggedIn("ann");
    for (const char* channel : {"one", "two"}) {
        ann->Send(protocol::BuildJoin({channel, "", ""}));
        EXPECT_EQ(ann->NextWithCode(9), OpGiven("", std::string("#") + channel, "ann"));
    }
}

TEST_F(ModerationTest, OpNoticesAndSuccess) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    AnnOperatesChat(*ann, *bob);

    bob->Send(protocol::BuildOp({"ann", "chat"}));
    // Each refusal has its own notice: 36 when the sender is not an operator, 13 for an unknown
    // target, 14 when the target is already an operator, and 2 below when the channel has no table
    // entry.
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(36));
    ann->Send(protocol::BuildOp({"nobody", "chat"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(13));
    ann->Send(protocol::BuildOp({"ann", "chat"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(14));
    // Operator of a channel whose table entry is gone.
    engine().state().AddUserChannel(User("ann"), "ghost", '#');
    ServerState::SetOperator(User("ann"), "ghost");
    ann->Send(protocol::BuildOp({"bob", "ghost"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(2));

    ann->Send(protocol::BuildOp({"bob", "chat"}));
    // On success, the giver and the target both receive the code-9 message with the giver's
    // nickname, and the state and the log change once.
    EXPECT_EQ(ann->Next(), OpGiven("ann", "#chat", "bob"));
    EXPECT_EQ(bob->Next(), OpGiven("ann", "#chat", "bob"));
    EXPECT_EQ(ServerState::UserIsOperator(User("bob"), "chat"), 1);
    EXPECT_EQ(LogLinesWith("User \"ann\" give channel #chat operator status to user \"bob\""), 1);
}

TEST_F(ModerationTest, DeopNoticesAndSuccess) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    AnnOperatesChat(*ann, *bob);

    bob->Send(protocol::BuildDeop({"ann", "chat"}));
    // Unlike OP, a DEOP from a non-operator gets no notice, and ann keeps her status. The notices
    // that follow are 19 for an unknown user and 21 when the target holds no operator status.
    EXPECT_TRUE(bob->Drain().empty()) << "a non-operator's DEOP changes nothing";
    EXPECT_EQ(ServerState::UserIsOperator(User("ann"), "chat"), 1);
    ann->Send(protocol::BuildDeop({"nobody", "chat"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(19));
    ann->Send(protocol::BuildDeop({"bob", "chat"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(21));

    // Bob is made operator directly, so the DEOP has a status to take.
    ServerState::SetOperator(User("bob"), "chat");
    ann->Send(protocol::BuildDeop({"bob", "chat"}));
    EXPECT_EQ(ann->Next(), OpTaken("ann", "#chat", "bob"));
    EXPECT_EQ(bob->Next(), OpTaken("ann", "#chat", "bob"));
    EXPECT_EQ(ServerState::UserIsOperator(User("bob"), "chat"), 0);
    EXPECT_EQ(LogLinesWith("User \"ann\" take channel #chat operator status for the user \"bob\""), 1);
}

TEST_F(ModerationTest, TakingOperatorStatusFromServerDisconnectsTheTaker) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    AnnOperatesChat(*ann, *bob);
    // Server is added to chat and made its operator only through state calls. A DEOP aimed at it
    // disconnects ann, writes both log lines, and leaves Server's status in place.
    engine().state().AddUserChannel(User("Server"), "chat", '#');
    ServerState::SetOperator(User("Server"), "chat");

    ann->Send(protocol::BuildDeop({"Server", "chat"}));
    EXPECT_TRUE(ann->ClosedByServer());
    EXPECT_EQ(LogLinesWith("User \"ann\" trying take channel chat operator status for the user \"Server\" - FAILED!"), 1);
    EXPECT_EQ(LogLinesWith("User \"ann\" killed"), 1);
    // Bob, still in chat, receives code 35 carrying ann's nickname after the disconnect.
    EXPECT_EQ(bob->NextWithCode(35), Msg(35, "ann"));
    EXPECT_EQ(ServerState::UserIsOperator(User("Server"), "chat"), 1);
}

TEST_F(ModerationTest, KickRemovesTheUserAndTellsEveryone) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    auto cid = LoggedIn("cid");
    AnnOperatesChat(*ann, *bob);
    // Cid joins after ann's status is set, and the drains clear cid's arrival from the other two
    // clients.
    Join(*cid, "chat");
    ann->Drain();
    bob->Drain();

    bob->Send(protocol::BuildKick({"cid", "chat", "no"}));
    EXPECT_TRUE(cid->Drain().empty()) << "only an operator kicks";

    // The message carries the kicker, the kicked user, the '#' channel and the reason. The kicked
    // user and each remaining member receive the same text.
    const std::string kicked = Msg(13, "ann" + std::string(1, kSep) + "cid" + kSep + "#chat" + kSep + "spam");
    // The '@' in front of the target is dropped, since cid is the user removed.
    ann->Send(protocol::BuildKick({"@cid", "chat", "spam"}));
    EXPECT_EQ(cid->Next(), kicked);
    EXPECT_EQ(ann->Next(), kicked);
    EXPECT_EQ(bob->Next(), kicked);
    EXPECT_FALSE(ServerState::UserInChannel(User("cid"), "chat"));
    EXPECT_EQ(LogLinesWith("\"cid\" kicked from \"#chat\" channel by \"ann\", reason: \"spam\""), 1);

    ann->Send(protocol::BuildKick({"cid", "chat", "again"}));
    EXPECT_TRUE(cid->Drain().empty()) << "not in the channel any more: nothing happens";
}

TEST_F(ModerationTest, KickingServerDisconnectsTheKicker) {
    auto bob = LoggedIn("bob");
    auto ann = LoggedIn("ann");
    Join(*ann, "chat");
    // Bob neither belongs to chat nor operates it, yet he is disconnected, so naming Server as the
    // target is enough for the penalty.
    bob->Send(protocol::BuildKick({"@Server", "chat", "-"}));
    EXPECT_TRUE(bob->ClosedByServer());
    EXPECT_EQ(LogLinesWith("User \"bob\" try kick user \"Server\" from \"#chat\" channel - FAILED!"), 1);
    EXPECT_FALSE(ann->ClosedByServer(100));
}

TEST_F(ModerationTest, ConsoleOperatorOperations) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "chat");
    Join(*bob, "chat");
    ann->Drain();
    bob->Drain();

    struct Case {
        std::string argument;
        std::string answer;
    };
    // The operator give and take commands answer each of these malformed arguments with the same
    // error.
    for (const Case& k : std::vector<Case>{{"ann", "Error #0011: Channel name expected"},
                                           {"ann nochan", "Error #0010: Invalid channel name"},
                                           {"nobody chat", "Error #0006: Unknown user"}}) {
        EXPECT_EQ(server::GiveOperator(engine(), k.argument), k.answer) << k.argument;
        EXPECT_EQ(server::TakeOperator(engine(), k.argument), k.answer) << k.argument;
    }
    // Ann holds no status yet, so taking it fails before any give.
    EXPECT_EQ(server::TakeOperator(engine(), "ann chat"),
              "Error #0013: User not have operator status in this channel");

    // The console's answer names Server as the giver, but the message sent to members has an empty
    // giver.
    EXPECT_EQ(server::GiveOperator(engine(), "ann chat"), "Server give channel #chat operator status to user \"ann\"");
    EXPECT_EQ(ann->Next(), OpGiven("", "#chat", "ann"));
    EXPECT_EQ(bob->Next(), OpGiven("", "#chat", "ann"));
    EXPECT_EQ(server::GiveOperator(engine(), "ann chat"),
              "Error #0012: User already have operator status in this channel");
    EXPECT_EQ(server::TakeOperator(engine(), "ann chat"),
              "Server take channel #chat operator status for the user \"ann\"");
    EXPECT_EQ(bob->Next(), OpTaken("", "#chat", "ann"));
    // The count is 2 because both GiveOperator and TakeOperator answered "ann nochan" with this
    // error.
    EXPECT_EQ(LogLinesWith("Error #0010: Invalid channel name"), 2) << "answers are logged";
}

TEST_F(ModerationTest, ConsoleKickAndKill) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "chat");
    Join(*bob, "chat");
    ann->Drain();
    bob->Drain();

    // An unknown channel gives error 15 here, where the operator commands give 10.
    EXPECT_EQ(server::KickUser(engine(), ""), "Error #0014: User name expected");
    EXPECT_EQ(server::KickUser(engine(), "ann nochan"), "Error #0015: Unknown channel");
    EXPECT_EQ(server::KickUser(engine(), "nobody chat"), "Error #0006: Unknown user");
    // The one-argument form uses reason "-". The answer shows the channel without '#', while
    // members receive it with '#' and with an empty kicker field first.
    EXPECT_EQ(server::KickUser(engine(), "bob chat"), "\"bob\" kicked from chat channel, reason: \"-\"");
    const std::string kicked = Msg(13, std::string(1, kSep) + "bob" + kSep + "#chat" + kSep + "-");
    EXPECT_EQ(bob->Next(), kicked);
    EXPECT_EQ(ann->Next(), kicked);
    // This form takes the channel and the reason separately. Ann was the last member, so after it
    // the channel's entry is gone.
    EXPECT_EQ(server::KickUser(engine(), "ann", "chat", "Channel close"),
              "\"ann\" kicked from chat channel, reason: \"Channel close\"");
    EXPECT_EQ(engine().state().FindChannel("chat"), nullptr) << "the last kick empties the channel";

    // The unknown-user error here quotes the nickname. Killing Server answers with an empty string
    // and leaves Server in place.
    EXPECT_EQ(server::KillUser(engine(), "nobody"), "Error #0006: Unknown user \"nobody\"");
    EXPECT_EQ(server::KillUser(engine(), "Server"), "");
    EXPECT_EQ(server::KillUser(engine(), "bob"), "User \"bob\" killed");
    EXPECT_TRUE(bob->ClosedByServer());
    // The user entry is removed only as the server loop runs, so PumpUntil keeps polling until the
    // lookup fails.
    EXPECT_TRUE(PumpUntil([&] { return engine().state().FindUserByNick("bob") == nullptr; }));
    EXPECT_NE(engine().state().FindUserByNick("Server"), nullptr);
}

}  // namespace
}  // namespace quorix::testing
