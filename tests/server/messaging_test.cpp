// Channel, private and broadcast messages over real sockets: layouts,
// notices, filtering, counters, the top talker and the message logs.

#include "channel_wire.h"
#include "chat_fixture.h"

#include "common/atomic_file.h"
#include "protocol/server_messages.h"
#include "server/core/channels/channel_operations.h"
#include "server/core/abuse_limits.h"
#include "server/core/error_texts.h"

#include <fstream>
#include <regex>

namespace quorix::testing {
namespace {

class MessagingTest : public ChatServerTest {
protected:
    // Sends the JOIN without waiting for its answer; callers Drain afterwards.
    void Join(TestClient& c, const std::string& channel, const std::string& key = {}) {
        c.Send(protocol::BuildJoin({channel, "", key}));
    }
    std::string LogFile(const std::string& name) {
        return ReadWholeFile(engine().log().LogsFolder() / name).value_or(std::string());
    }
};

// Same stamp as in the log files: a date, an optional time, brackets and one space.
const std::string kStamp = R"(\[\d{2}\.\d{2}\.\d{4}( \d{1,2}:\d{2}:\d{2})?\] )";

TEST_F(MessagingTest, ChannelMessageReachesEveryMemberTheSenderIncluded) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    auto cid = LoggedIn("cid");
    Join(*ann, "lobby");
    Join(*bob, "lobby");
    ann->Drain();
    bob->Drain();
    cid->Drain();

    ann->Send(protocol::BuildMsg("lobby", "hello\r\nthere"));
    const std::string chanmsg = Msg(18, Fields({"#lobby", "ann", "hello\r\nthere"}));
    // The sender gets its own message back along with the other members; cid, who joined nothing,
    // gets nothing.
    EXPECT_EQ(ann->Next(), chanmsg);
    EXPECT_EQ(bob->Next(), chanmsg);
    EXPECT_TRUE(cid->Drain().empty());

    // A public channel takes messages from non-members too.
    cid->Send(protocol::BuildMsg("lobby", "knock"));
    EXPECT_EQ(bob->Next(), Msg(18, Fields({"#lobby", "cid", "knock"})));
    EXPECT_TRUE(cid->Drain().empty());

    // Counts: the channel holds 2 because cid's message from outside counts too, and each sender's
    // sessionMessages goes up by one.
    EXPECT_EQ(engine().state().FindChannel("lobby")->messageCount, 2);
    EXPECT_EQ(User("ann").sessionMessages, 1);
    EXPECT_EQ(User("cid").sessionMessages, 1);
    EXPECT_EQ(engine().dashboard().mostActiveChannel, "#lobby");
    EXPECT_EQ(LogLinesWith("User \"ann\" say message to \"#lobby\" channel"), 1);
    // In the C++ source \\\\x0D becomes the regex \\x0D, which matches a literal backslash
    // followed by x0D.
    EXPECT_TRUE(std::regex_match(LogFile("lobby.log"),
                                 std::regex(kStamp + "ann> hello\\\\x0D\\\\x0Athere\r\n" + kStamp + "cid> knock\r\n")))
        << "the line break of the text is shown escaped, so it cannot start a line of its own";
}

TEST_F(MessagingTest, KeyedChannelsTakeMessagesFromMembersOnly) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "team", "pw");
    ann->Drain();
    bob->Drain();
    bob->Send(protocol::BuildMsg("team", "let me in"));
    // A non-member is refused with notice 34 for both MSG and SAY, and the member hears nothing; a
    // keyed channel is shown with & where lobby shows #.
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(34));
    bob->Send(protocol::BuildSay("team", "let me in"));
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(34));
    EXPECT_TRUE(ann->Drain().empty());

    ann->Send(protocol::BuildSay("team", "inside"));
    EXPECT_EQ(ann->Next(), Msg(18, Fields({"&team", "ann", "inside"})));
}

TEST_F(MessagingTest, MessageToNoChannelReachesNobodyAndIsNotLogged) {
    auto ann = LoggedIn("ann");
    // MSG to a missing channel is dropped without any answer or log line, while SAY to it answers
    // notice 2.
    ann->Send(protocol::BuildMsg("nowhere", "hello"));
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_EQ(LogLinesWith("say message"), 0);
    ann->Send(protocol::BuildSay("nowhere", "hello"));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(2));
}

// Filtering is switched on and fool is listed, yet SAY passes the text unchanged, counts as a
// session message and leaves filteredCount at 0.
TEST_F(MessagingTest, SayCountsLikeMsgAndIsNotFiltered) {
    engine().settings().badWordsFilter = 2;
    engine().badWords.SetWords({"fool"});
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*bob, "lobby");
    bob->Drain();
    ann->Send(protocol::BuildSay("lobby", "you fool"));
    EXPECT_EQ(bob->Next(), Msg(18, Fields({"#lobby", "ann", "you fool"})));
    EXPECT_EQ(User("ann").sessionMessages, 1);
    EXPECT_EQ(User("ann").filteredCount, 0);
}

TEST_F(MessagingTest, PrivateMessages) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    ann->Send(protocol::BuildPrivat({"bob", 9, "hi bob"}));
    // The private layout is sender, separator, the byte given in the request (9 here, 4 below),
    // then the text.
    EXPECT_EQ(bob->Next(), Msg(19, "ann" + std::string(1, kSep) + "\x09" + "hi bob"));
    bob->Send(protocol::BuildPrivat({"ann", 4, "hi ann"}));
    EXPECT_EQ(ann->Next(), Msg(19, "bob" + std::string(1, kSep) + "\x04" + "hi ann"));
    // A message to oneself is delivered back to the sender.
    ann->Send(protocol::BuildPrivat({"ann", 9, "note to self"}));
    EXPECT_EQ(ann->Next(), Msg(19, "ann" + std::string(1, kSep) + "\x09" + "note to self"));

    ann->Send(protocol::BuildPrivat({"ghost", 9, "anyone?"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(18));

    // Count: the message to bob plus the one to herself make 2; the refused one to ghost is not
    // counted and makes no ann-ghost.log.
    EXPECT_EQ(User("ann").sessionPrivates, 2);
    EXPECT_EQ(LogLinesWith("User \"ann\" say private message to user \"bob\""), 1);
    // The conversation stays in the file of whoever wrote first.
    EXPECT_TRUE(std::regex_match(LogFile("ann-bob.log"),
                                 std::regex(kStamp + "ann> hi bob\r\n" + kStamp + "bob> hi ann\r\n")));
    EXPECT_FALSE(std::filesystem::exists(engine().log().LogsFolder() / "bob-ann.log"));
    EXPECT_FALSE(std::filesystem::exists(engine().log().LogsFolder() / "ann-ghost.log"));
}

TEST_F(MessagingTest, BroadcastReachesTheOnlineRecipients) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    auto cid = LoggedIn("cid");
    User("ann").sex = 2;
    // Of the four recipients, ghost is offline and one name is empty, so only bob and cid receive
    // it and only they are named in the log; the sender gets nothing back.
    ann->Send(protocol::BuildBroadcast({3, "meeting at noon", {"bob", "ghost", "", "cid"}}));
    // The first byte comes from the request (3) and the second is the sender's sex, set to 2
    // above.
    const std::string expected =
        Msg(1, std::string("\x03\x02") + "ann" + kSep + "ann real" + kSep + "ann@example.org" + kSep + '\x05' +
                   "meeting at noon");
    EXPECT_EQ(bob->Next(), expected);
    EXPECT_EQ(cid->Next(), expected);
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_EQ(User("ann").sessionBroadcasts, 1);
    EXPECT_EQ(LogLinesWith("User \"ann\" send broadcast message to the following users: \"bob\", \"cid\""), 1);
    EXPECT_TRUE(std::regex_match(LogFile("(broadcast)_ann.log"),
                                 std::regex(kStamp + "> \"bob\", \"cid\"\r\n\r\nmeeting at noon\r\n-{80}\r\n\r\n")));
}

TEST_F(MessagingTest, TopTalkerFollowsTheSessionCounts) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    EXPECT_EQ(engine().dashboard().mostActiveUser, "---");
    bob->Send(protocol::BuildPrivat({"ann", 0, "1"}));
    ann->Send(protocol::BuildPrivat({"bob", 0, "1"}));
    ann->Send(protocol::BuildBroadcast({0, "2", {"bob"}}));
    ann->Drain();
    bob->Drain();
    // Trace: ann has one private and one broadcast for a score of 2, bob one private for 1. When
    // ann leaves, bob leads with 1; when both are gone, the dashboard falls back to "---" with 0.
    EXPECT_EQ(engine().dashboard().mostActiveUser, "ann");
    EXPECT_EQ(engine().stats.topTalkerScore, 2);
    ann.reset();
    ASSERT_TRUE(PumpUntil([&] { return engine().state().FindUserByNick("ann") == nullptr; }));
    EXPECT_EQ(engine().dashboard().mostActiveUser, "bob");
    EXPECT_EQ(engine().stats.topTalkerScore, 1);
    bob.reset();
    ASSERT_TRUE(PumpUntil([&] { return engine().state().FindUserByNick("bob") == nullptr; }));
    EXPECT_EQ(engine().dashboard().mostActiveUser, "---");
    EXPECT_EQ(engine().stats.topTalkerScore, 0);
}

TEST_F(MessagingTest, ServerSaySpeaksAsServer) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby");
    ann->Drain();
    // The argument holds the channel and the text, split at the first space; the text is sent with
    // SERVER as sender.
    EXPECT_EQ(server::server_say(engine(), "lobby hello all"), "Message delivered to \"#lobby\" channel");
    EXPECT_EQ(ann->Next(), Msg(18, Fields({"#lobby", "SERVER", "hello all"})));
    // A channel with no text gives ErrorText(16), and an unknown channel gives ErrorText(15).
    EXPECT_EQ(server::server_say(engine(), "lobby"), server::ErrorText(16));
    EXPECT_EQ(server::server_say(engine(), "nowhere hi"), server::ErrorText(15));
    EXPECT_TRUE(std::regex_match(LogFile("lobby.log"), std::regex(kStamp + "SERVER> hello all\r\n")));
}

TEST_F(MessagingTest, RelayedTextIsCutToAFrame) {
    // A MSG that just fits its own frame outgrows it once the sender's
    // nickname is added in CHANMSG.
    const std::string nick(server::limits::kLongestNickname, 'n');
    auto sender = LoggedIn(nick);
    Join(*sender, "c");
    sender->Drain();
    // Once CHANMSG adds the channel's prefix and the longest nickname, the payload no longer fits
    // 65535 bytes, so the server cuts it to exactly one frame and logs it once.
    const std::string text(65535 - 1 - 2 - 1, 'x');  // code, "c", separator
    sender->Send(protocol::BuildMsg("c", text));
    const std::string received = sender->NextWithCode(18);
    ASSERT_EQ(received.size(), 65535u);
    const auto parsed = protocol::ParseChanMsg(PayloadOf(received));
    EXPECT_EQ(parsed.sender, nick);
    // The kept text is a leading part of what was sent.
    EXPECT_EQ(parsed.text, text.substr(0, parsed.text.size()));
    EXPECT_EQ(LogLinesWith("CHANMSG longer than one frame"), 1);
}

class FilteredMessagingTest : public MessagingTest {
protected:
    void SetUp() override {
        // Written before the base SetUp so the engine reads the file when it starts; the blank
        // line is skipped, which leaves the two words checked below.
        std::ofstream(dir() / "badwords.dat", std::ios::binary) << "fool\r\n\r\n\xE4\xF3\xF0\xE0\xEA\r\n";
        MessagingTest::SetUp();
    }
    // Filter mode 1, with [x] put in place of each bad word.
    std::string ExtraIni() const override { return "badwordsfilter=1\r\nbadwordsreplaceto=[x]\r\n"; }
};

TEST_F(FilteredMessagingTest, BadWordsAreReplacedAndCounted) {
    EXPECT_EQ(engine().badWords.words().size(), 2u);
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "lobby");
    ann->Drain();
    bob->Drain();

    ann->Send(protocol::BuildMsg("lobby", "You FOOL, \xC4\xD3\xD0\xC0\xCA!"));
    // FOOL is replaced like fool, so the match ignores case.
    EXPECT_EQ(ann->Next(), Msg(18, Fields({"#lobby", "ann", "You [x], [x]!"})));
    ann->Send(protocol::BuildPrivat({"bob", 1, "fool"}));
    EXPECT_EQ(bob->Next(), Msg(19, "ann" + std::string(1, kSep) + "\x01[x]"));
    ann->Send(protocol::BuildBroadcast({0, "fools", {"bob"}}));
    // Broadcast text arrives unchanged and is neither counted nor logged as filtered, so
    // filteredCount is 2: one channel message and one private.
    EXPECT_EQ(protocol::ParseInBroadcast(PayloadOf(bob->Next())).text, "fools");

    EXPECT_EQ(User("ann").filteredCount, 2);
    EXPECT_EQ(LogLinesWith("User \"ann\" channel message fltered"), 1);
    EXPECT_EQ(LogLinesWith("User \"ann\" private message fltered"), 1);
    EXPECT_EQ(LogLinesWith("broadcast message fltered"), 0);
    EXPECT_TRUE(std::regex_search(LogFile("lobby.log"), std::regex("ann> You \\[x\\], \\[x\\]!")));
}

}  // namespace
}  // namespace quorix::testing
