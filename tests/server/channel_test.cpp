// Channel requests over real sockets: JOIN, LEAVE, CLIST, SHORTCLIST,
// CHANINFO, TOPIC, the channel refresh, full tables, lists cut to a frame,
// and the console's channel operations.

#include "channel_wire.h"
#include "chat_fixture.h"

#include "common/date_time.h"
#include "protocol/server_messages.h"
#include "server/core/channels/channel_operations.h"
#include "server/core/error_texts.h"

namespace quorix::testing {
namespace {

using protocol::BuildJoin;

// Adds two helpers to the chat fixture. Join sends a JOIN request from a client. FillChannels
// writes channels straight into the server state, with no socket traffic, so a test can reach the
// table limits.
class ChannelTest : public ChatServerTest {
protected:
    // The topic and key go with every join. The tests show that the topic counts only when the
    // join creates the channel, and that a non-empty key gives the new channel the '&' prefix
    // instead of '#'.
    void Join(TestClient& c, const std::string& channel, const std::string& topic = {},
              const std::string& key = {}) {
        c.Send(BuildJoin({channel, topic, key}));
    }
    // Puts `count` channels in the tables, each held by a user without a
    // connection (one per 100 channels, the per-user limit).
    void FillChannels(int count) {
        server::ServerState& s = engine().state();
        server::tuser* holder = nullptr;
        for (int i = 0; i < count; ++i) {
            // A new holder starts every kMaxUserChannels channels, so no holder passes the
            // per-user limit. With a limit of 100, FillChannels(500) makes holders at i = 0, 100,
            // 200, 300 and 400 and channels c0 to c499.
            if (i % server::kMaxUserChannels == 0) {
                holder = &s.AddUser();
                s.SetNickname(*holder, "holder" + std::to_string(i));
            }
            const std::string name = "c" + std::to_string(i);
            s.AddChannel(name, "", "", "", 0);
            s.AddUserChannel(*holder, name, '#');
        }
    }
};

TEST_F(ChannelTest, FirstJoinCreatesTheChannel) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    // The creator receives, in order: the prefixed name with its topic (code 21), the refreshed
    // channel list (code 8), and the member list (code 16). Another user who is online gets only
    // the refreshed list.
    Join(*ann, "lobby", "hi");
    EXPECT_EQ(ann->Next(), Msg(21, Fields({"#lobby", "hi"})));
    EXPECT_EQ(ann->Next(), Msg(8, Fields({"lobby", "hi", "#", "1"})));
    EXPECT_EQ(ann->Next(), Msg(16, Fields({"#lobby"}) + MemberRecord("ann")));
    EXPECT_EQ(bob->Next(), Msg(8, Fields({"lobby", "hi", "#", "1"})));
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_TRUE(bob->Drain().empty());
    EXPECT_EQ(LogLinesWith("User \"ann\" create channel \"#lobby\" and join it"), 1);
    const server::tchannel* c = engine().state().FindChannel("lobby");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->creator, "ann");
    EXPECT_EQ(c->memberCount, 1);
    // The dashboard names the channel with its prefix and keeps its created counter as text.
    EXPECT_EQ(engine().dashboard().mostPopularChannel, "#lobby");
    EXPECT_EQ(engine().dashboard().channelsCreated, "1");
}

TEST_F(ChannelTest, SecondJoinAnnouncesAndSendsMembersToAll) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby", "hi");
    auto bob = LoggedIn("bob");
    ann->Drain();
    bob->Drain();
    // The topic bob sends is dropped because the channel already exists; every reply keeps the
    // creator's "hi".
    Join(*bob, "lobby", "ignored topic");
    const std::string members = Msg(16, Fields({"#lobby"}) + MemberRecord("ann") + MemberRecord("bob"));
    EXPECT_EQ(bob->Next(), Msg(21, Fields({"#lobby", "hi"})));
    EXPECT_EQ(bob->Next(), Msg(8, Fields({"lobby", "hi", "#", "2"})));
    EXPECT_EQ(bob->Next(), members);
    // The member already there gets a code 17 message carrying "JOINED" and the newcomer's
    // nickname, then the same member list the joiner received.
    EXPECT_EQ(ann->Next(), Msg(17, Fields({"#lobby", "JOINED"}) + "bob"));
    EXPECT_EQ(ann->Next(), members);
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_TRUE(bob->Drain().empty());
    EXPECT_EQ(LogLinesWith("Join user \"bob\" to \"#lobby\" channel"), 1);
}

TEST_F(ChannelTest, KeysAndRepeatedJoinAreRefused) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    // ann creates the keyed team channel and lobby first, so each of bob's refused joins below
    // targets an existing channel.
    Join(*ann, "team", "", "secret");
    EXPECT_EQ(ann->Next(), Msg(21, Fields({"&team", ""})));
    Join(*ann, "lobby");
    ann->Drain();
    bob->Drain();

    struct Case { const char* channel; const char* key; int notice; };
    // A key offered to the unkeyed lobby gives notice 16. A missing key and a wrong key for team
    // both give notice 3. In every case bob gets nothing else and stays outside the channel.
    for (Case k : {Case{"lobby", "x", 16}, Case{"team", "", 3}, Case{"team", "wrong", 3}}) {
        Join(*bob, k.channel, "", k.key);
        EXPECT_EQ(bob->Next(), protocol::BuildNotice(k.notice)) << k.channel << "/" << k.key;
        EXPECT_TRUE(bob->Drain().empty());
        EXPECT_FALSE(server::ServerState::UserInChannel(User("bob"), k.channel));
    }
    // A join to a channel the user is already in gives notice 5. The hundred-channel test below
    // expects the same notice when the per-user limit is reached.
    Join(*ann, "lobby");
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(5));
    EXPECT_TRUE(ann->Drain().empty());

    // With the right key the join succeeds, and bob's membership entry records the '&' prefix.
    Join(*bob, "team", "", "secret");
    EXPECT_EQ(bob->Next(), Msg(21, Fields({"&team", ""})));
    EXPECT_EQ(User("bob").channels.back().prefix, '&');
}

TEST_F(ChannelTest, LeaveTellsTheOthersAndTheLastLeaveRemovesTheChannel) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "lobby");
    Join(*bob, "lobby");
    ann->Drain();
    bob->Drain();

    // The leaver gets nothing back. Only the remaining member is told, by a code 30 message with
    // the prefixed channel and the nickname.
    bob->Send(protocol::BuildLeave("#lobby"));
    EXPECT_EQ(ann->Next(), Msg(30, "#lobby" + std::string(1, kSep) + "bob"));
    EXPECT_TRUE(bob->Drain().empty());
    EXPECT_EQ(LogLinesWith("User \"bob\" leave from channel #lobby"), 1);

    // The last leave deletes the channel. The refresh that follows sends everyone a code 8 message
    // with no payload, and the dashboard's popular channel falls back to "---".
    ann->Send(protocol::BuildLeave("#lobby"));
    EXPECT_EQ(ann->Next(), Msg(8));  // no channel left: empty list
    EXPECT_EQ(bob->Next(), Msg(8));
    EXPECT_EQ(engine().state().channelCount(), 0);
    EXPECT_EQ(LogLinesWith("Channel \"#lobby\" deleted"), 1);
    EXPECT_EQ(engine().dashboard().mostPopularChannel, "---");
}

TEST_F(ChannelTest, ListsFollowTheTableOrder) {
    auto ann = LoggedIn("ann");
    // With no channels, both requests get no answer, but each is still logged; the counts of 2
    // below include these.
    ann->Send(protocol::BuildClist());
    ann->Send(protocol::BuildShortCList());
    EXPECT_TRUE(ann->Drain().empty()) << "no channel: no answer";

    auto bob = LoggedIn("bob");
    auto cid = LoggedIn("cid");
    auto dan = LoggedIn("dan");
    Join(*ann, "lobby", "hi");
    Join(*bob, "lobby");
    Join(*cid, "lobby");
    Join(*dan, "team", "", "pw");
    ann->Drain();
    ann->Send(protocol::BuildClist());
    // A list record is name, topic, prefix and member count; the short list leaves out the topic.
    // Records follow the table order, so lobby comes before team.
    EXPECT_EQ(ann->Next(), Msg(8, Fields({"lobby", "hi", "#", "3", "team", "", "&", "1"})));
    ann->Send(protocol::BuildShortCList());
    EXPECT_EQ(ann->Next(), Msg(37, Fields({"lobby", "#", "3", "team", "&", "1"})));
    // Logged also when there was nothing to answer.
    EXPECT_EQ(LogLinesWith("User \"ann\" send channels list information request"), 2);
    EXPECT_EQ(LogLinesWith("User \"ann\" send short channels list information request"), 2);
}

TEST_F(ChannelTest, ChanInfoTakesTheNameWithOrWithoutPrefix) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "team", "", "pw");
    Join(*bob, "team", "", "pw");
    ann->Drain();
    bob->Drain();
    // The expected date is formatted from the channel's stored creation value with the same
    // day-number formatting, so the test does not depend on when it runs.
    const std::string created = datetime::FormatDayNumber(engine().state().FindChannel("team")->created);
    // The details are the prefixed name, the creation day, the creator, and then each member's
    // nickname.
    const std::string details = Msg(29, Fields({"&team", created, "ann", "ann", "bob"}));
    // Even a '#' prefix finds the keyed channel, so all three spellings resolve to team.
    for (const char* name : {"#team", "&team", "team"}) {
        bob->Send(protocol::BuildChanInfo(name));
        EXPECT_EQ(bob->Next(), details) << name;
    }
    // An unknown channel gives notice 2. The log count of 3 covers only the requests that named
    // team.
    bob->Send(protocol::BuildChanInfo("nowhere"));
    EXPECT_EQ(bob->Next(), protocol::BuildNotice(2));
    EXPECT_EQ(LogLinesWith("User \"bob\" send channel \"&team\" information request"), 3);
}

TEST_F(ChannelTest, TopicNeedsAnOperatorAndTheBareName) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    // With no channel yet, the request is dropped without any answer.
    ann->Send(protocol::BuildTopic({"lobby", "x"}));
    EXPECT_TRUE(ann->Drain().empty()) << "no channel open: nothing";

    Join(*ann, "lobby", "old");
    Join(*bob, "lobby");
    ann->Drain();
    bob->Drain();
    // Unlike CHANINFO, TOPIC does not find the channel under its prefixed name and answers notice
    // 2.
    ann->Send(protocol::BuildTopic({"#lobby", "x"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(2));
    // ann created lobby but is not its operator, so the bare name gets notice 37. Creating a
    // channel alone does not allow changing its topic.
    ann->Send(protocol::BuildTopic({"lobby", "x"}));
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(37));

    // Once ann is made operator directly in the state, the change goes through. Every member then
    // receives the nickname, the prefixed channel and the new topic as code 22.
    server::ServerState::SetOperator(User("ann"), "lobby");
    ann->Send(protocol::BuildTopic({"lobby", "new topic"}));
    const std::string changed = Msg(22, Fields({"ann", "#lobby", "new topic"}));
    EXPECT_EQ(ann->Next(), changed);
    EXPECT_EQ(bob->Next(), changed);
    EXPECT_EQ(engine().state().FindChannel("lobby")->topic, "new topic");
    EXPECT_EQ(LogLinesWith("User \"ann\" changed #lobby channel topic to: \"new topic\""), 1);
}

TEST_F(ChannelTest, AutoCreatedChannelStaysWithOnlyTheServerInIt) {
    // The auto channel is defined before a restart, so the service creates it when it starts
    // again.
    engine().autoChannels.AddAutoChannel("auto", "welcome", "");
    engine().RestartService();
    ASSERT_TRUE(engine().serverRunning());
    auto ann = LoggedIn("ann");
    // Right after login, ann's first message is the channel list, which already holds the auto
    // channel with one member.
    EXPECT_EQ(ann->Next(), Msg(8, Fields({"auto", "welcome", "#", "1"})));
    Join(*ann, "auto");
    // NextWithCode skips the code 21 and code 8 messages. The member list shows the server's own
    // user, with its own record bytes, ahead of ann.
    EXPECT_EQ(ann->NextWithCode(16), Msg(16, Fields({"#auto"}) + std::string("Server") + kSep + '\xC7' + "000" +
                                                 '\x01' + MemberRecord("ann")));
    // After ann leaves, the server's own user keeps the channel alive, so the list still shows it
    // with one member.
    ann->Send(protocol::BuildLeave("#auto"));
    ann->Drain();
    ann->Send(protocol::BuildClist());
    EXPECT_EQ(ann->Next(), Msg(8, Fields({"auto", "welcome", "#", "1"})));
}

TEST_F(ChannelTest, FullChannelTableRefusesNewChannelsOnly) {
    // Fills the table to kMaxChannels, which the log text below gives as 500, before ann connects.
    FillChannels(server::kMaxChannels);
    auto ann = LoggedIn("ann");
    ann->Drain();
    // Creating a new channel is refused with notice 2 alone, and no table entry is left behind.
    Join(*ann, "one more");
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(2));
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_FALSE(engine().state().ChannelExists("one more"));
    EXPECT_EQ(LogLinesWith("Channel table full (500 channels); channel \"one more\" of user \"ann\" not created"), 1);

    // An existing channel can still be joined when the table is full; only creation is limited.
    Join(*ann, "c7");
    EXPECT_EQ(ann->Next(), Msg(21, Fields({"#c7", ""})));
}

TEST_F(ChannelTest, UserInAHundredChannelsCannotJoinMore) {
    auto ann = LoggedIn("ann");
    // ann logs in first, then is put into c0 to c99 directly in the state, so her socket receives
    // nothing for those hundred memberships.
    FillChannels(server::kMaxUserChannels);
    for (int i = 0; i < server::kMaxUserChannels; ++i)
        engine().state().AddUserChannel(User("ann"), "c" + std::to_string(i), '#');
    auto bob = LoggedIn("bob");
    // bob creates "bobs" so that ann's second refused join targets an existing channel rather than
    // a new one.
    Join(*bob, "bobs");
    bob->Drain();
    ann->Drain();

    // Both the new channel and the existing one are refused with notice 5, and ann's count stays
    // at the limit.
    Join(*ann, "fresh");
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(5));
    EXPECT_FALSE(engine().state().ChannelExists("fresh"));
    Join(*ann, "bobs");
    EXPECT_EQ(ann->Next(), protocol::BuildNotice(5));
    EXPECT_TRUE(ann->Drain().empty());
    EXPECT_EQ(User("ann").channelCount(), server::kMaxUserChannels);
    EXPECT_EQ(LogLinesWith("User \"ann\" is in 100 channels; join to \"fresh\" refused"), 1);
}

// --- lists longer than one frame ---------------------------------------------

bool FitsAFrame(const std::string& message) { return !message.empty() && message.size() <= 65535; }

TEST_F(ChannelTest, ChannelListsAreCutAfterTheLastWholeRecord) {
    auto ann = LoggedIn("ann");
    // Each CLIST record carries the 30000-byte topic. Two records take about 60000 bytes and a
    // third would pass the 65535-byte frame, so two are sent.
    const std::string topic(30000, 't');
    for (const char* name : {"big1", "big2", "big3"}) Join(*ann, name, topic);
    // Each join's refresh is itself a code 8 list, so the inbox is drained first; otherwise
    // NextWithCode(8) could return a refresh instead of the CLIST answer.
    ann->Drain(300);
    ann->Send(protocol::BuildClist());
    const std::string list = ann->NextWithCode(8);
    ASSERT_TRUE(FitsAFrame(list));
    const auto entries = protocol::ParseChanList(PayloadOf(list));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "big2");
    // The cut falls after a record's final separator, so the list never ends inside a record.
    EXPECT_EQ(list.back(), kSep);

    // Short records carry no topic, so the big channels cost only a few bytes each, while each
    // long name costs 30001.
    const std::string longName(30000, 'n');
    for (char c : {'1', '2', '3'}) Join(*ann, longName + c);
    ann->Drain(300);
    ann->Send(protocol::BuildShortCList());
    const std::string shortList = ann->NextWithCode(37);
    ASSERT_TRUE(FitsAFrame(shortList));
    // big1..big3 and two of the long names fit; the third long name does not.
    const auto shortEntries = protocol::ParseShortList(PayloadOf(shortList));
    ASSERT_EQ(shortEntries.size(), 5u);
    EXPECT_EQ(shortEntries[4].name, longName + '2');

    EXPECT_EQ(LogLinesWith("CHANLIST longer than one frame"), 1);
    EXPECT_EQ(LogLinesWith("SHORTLIST longer than one frame"), 1);
}

TEST_F(ChannelTest, MemberListsAreCutAfterTheLastWholeRecord) {
    // Keeping every client in the vector holds all five connections open while the lists are
    // built.
    std::vector<std::unique_ptr<TestClient>> clients;
    // Four records of 14000-byte nicknames fit a frame, five do not.
    // Nicknames this long cannot come through a login any more; the
    // table is given them directly to fill frames.
    for (char c : {'a', 'b', 'c', 'd', 'e'}) {
        // Logins use one-letter nicknames. The state then replaces them with 14000-byte ones, and
        // User() afterwards finds each user by the long name.
        clients.push_back(LoggedIn(std::string(1, c)));
        engine().state().SetNickname(User(std::string(1, c)), std::string(14000, c));
        Join(*clients.back(), "crowd");
        // Draining after each join keeps the growing member lists from piling up in each inbox.
        clients.back()->Drain(100);
    }
    TestClient& last = *clients.back();
    // Each member in the details costs 14001 bytes. With the creator's 14000 in the header, three
    // members total about 56000 bytes and a fourth would pass 65535.
    last.Send(protocol::BuildChanInfo("crowd"));
    const std::string details = last.NextWithCode(29);
    ASSERT_TRUE(FitsAFrame(details));
    // The creator's nickname stands in the header, so one record less fits.
    EXPECT_EQ(protocol::ParseChanDetails(PayloadOf(details)).members.size(), 3u);

    // Draining first discards the member lists sent while b to e joined, so the next code 16 it
    // reads is the one from c's rejoin.
    TestClient& first = *clients.front();
    first.Drain(100);
    server::ServerState::SetOperator(User(std::string(14000, 'a')), "crowd");
    // A leave sends the others no member list; the join that follows sends one, and first reads
    // it.
    clients[2]->Send(protocol::BuildLeave("#crowd"));
    Join(*clients[2], "crowd");
    const std::string members = first.NextWithCode(16);
    ASSERT_TRUE(FitsAFrame(members));
    // A record is 14006 bytes (nickname, separator, avatar, three colour bytes, state), one more
    // for the operator's '@'. Four come to about 56000 bytes, and five would pass 65535.
    const auto parsed = protocol::ParseMembers(PayloadOf(members));
    ASSERT_EQ(parsed.members.size(), 4u);
    EXPECT_TRUE(parsed.members[0].op);
    // Index 3 holds d even though c joined again last, so the order is not the order of joining.
    EXPECT_EQ(parsed.members[3].nickname, std::string(14000, 'd'));

    EXPECT_EQ(LogLinesWith("MEMBERS longer than one frame"), 1);
    EXPECT_EQ(LogLinesWith("CHANDETAILS longer than one frame"), 1);
}

// --- console operations -------------------------------------------------------

TEST_F(ChannelTest, ServerTopicTellsTheMembersWithAnEmptyNick) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby");
    ann->Drain();
    // The first word of the argument is the channel and the rest is the topic, so "lobby" gets the
    // topic "all welcome here".
    EXPECT_EQ(server::server_topic(engine(), "lobby all welcome here"),
              "Changed \"#lobby\" channel topic to: \"all welcome here\"");
    // Members receive the same code 22 message a user's change produces, with an empty nickname
    // field.
    EXPECT_EQ(ann->Next(), Msg(22, Fields({"", "#lobby", "all welcome here"})));
    // An unknown channel returns error text 15.
    EXPECT_EQ(server::server_topic(engine(), "nowhere x"), server::ErrorText(15));
    EXPECT_EQ(LogLinesWith("Changed \"#lobby\" channel topic to: \"all welcome here\""), 1);
}

TEST_F(ChannelTest, ServerJoinActsAsTheUsersJoin) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "team", "", "pw");
    ann->Drain();
    bob->Drain();
    // The console join needs no key for the keyed channel and sends the same messages a user's own
    // join would.
    EXPECT_EQ(server::server_join(engine(), "bob team"), "User \"bob\" joined to \"&team\" channel");
    EXPECT_EQ(bob->Next(), Msg(21, Fields({"&team", ""})));
    EXPECT_EQ(ann->NextWithCode(17), Msg(17, Fields({"&team", "JOINED"}) + "bob"));
    // A repeated join gives error text 18 and an unknown user gives error text 6. A channel that
    // does not exist is created with the '#' prefix.
    EXPECT_EQ(server::server_join(engine(), "bob team"), server::ErrorText(18));
    EXPECT_EQ(server::server_join(engine(), "ghost team"), server::ErrorText(6));
    EXPECT_EQ(server::server_join(engine(), "bob fresh"), "User \"bob\" joined to \"#fresh\" channel");
    EXPECT_EQ(bob->NextWithCode(21), Msg(21, Fields({"#fresh", ""})));
}

TEST_F(ChannelTest, ServerDelChannelKicksEveryMember) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    Join(*ann, "lobby");
    Join(*bob, "lobby");
    ann->Drain();
    bob->Drain();
    // Each member is kicked first, one answer line each naming the channel as typed. Only then is
    // the channel deleted, and the lines are joined with CRLF.
    EXPECT_EQ(server::server_delchannel(engine(), "lobby"),
              "\"ann\" kicked from lobby channel, reason: \"Channel close\"\r\n"
              "\"bob\" kicked from lobby channel, reason: \"Channel close\"\r\n"
              "Channel \"#lobby\" deleted");
    // Kicks arrive as code 13 with an empty kicker field. bob, still present, sees ann's kick
    // first and then his own.
    EXPECT_EQ(bob->NextWithCode(13), Msg(13, Fields({"", "ann", "#lobby"}) + "Channel close"));
    EXPECT_EQ(bob->NextWithCode(13), Msg(13, Fields({"", "bob", "#lobby"}) + "Channel close"));
    EXPECT_FALSE(engine().state().ChannelExists("lobby"));
    // A second delete finds no channel.
    EXPECT_EQ(server::server_delchannel(engine(), "lobby"), server::ErrorText(15));
    EXPECT_EQ(LogLinesWith("Channel \"#lobby\" deleted"), 1) << "the refresh logs it, the answer is not logged";
}

TEST_F(ChannelTest, ServerInfoBreaksTheNickListAfterEverySixth) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 1; i <= 7; ++i) {
        clients.push_back(LoggedIn("u" + std::to_string(i)));
        Join(*clients.back(), "seven");
    }
    const server::tchannel& c = *engine().state().FindChannel("seven");
    // u1 joined first and is named as creator. Nicknames are written with ", " after each, and a
    // CRLF after every sixth, so u6 ends the first line with a trailing ", " and u7 stands alone.
    EXPECT_EQ(server::server_info(engine(), "seven"),
              "Information about \"#seven\" channel:\r\nCreated " + datetime::FormatDateTime(c.created) +
                  " by \"u1\"\r\nNumber of connected users: 7\r\nUsers list:\r\n"
                  "u1, u2, u3, u4, u5, u6, \r\nu7");
    EXPECT_EQ(server::server_info(engine(), "eight"), server::ErrorText(15));
}

}  // namespace
}  // namespace quorix::testing
