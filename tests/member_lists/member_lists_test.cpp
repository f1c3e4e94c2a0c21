// Member lists kept from changes, end to end: our client's core logs in to a
// real server (in this process, on loopback) and asks for member-list
// changes; after every sequence of joins, leaves, kicks, quits and changes
// of operator status, nickname, colour, avatar and state, the list it keeps
// equals the server's, record for record, and equals the whole list a
// client joining at the end is sent. A client of the plain protocol beside
// it meanwhile gets no message it would not know.

#include "client/client_fixture.h"
#include "server/chat_fixture.h"

#include "client/core/channel_conversation.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "server/core/channels/channel_lists.h"
#include "server/core/moderation.h"

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>

namespace quorix::testing {
namespace {

using client::test::ClientIni;
using client::test::CoreHarness;

// The server knows the channel by this bare name; the leave request and the client's conversation
// lookup use kCaption instead.
constexpr std::string_view kChannel = "lobby";
constexpr std::string_view kCaption = "#lobby";
// The message code Settled waits for after a ping; only its arrival within the timeout is checked.
constexpr uint8_t kPong = 24;
// The message code read for a whole member list, both from the late joiner and from the plain
// client; its payload is handed to ParseMembers.
constexpr uint8_t kMembers = 16;

// One member as both sides know it.
struct Row {
    bool op = false;
    std::string nickname;
    int avatar = 0;
    uint32_t colour = 0;
    int state = 0;
    // The defaulted <=> also brings a defaulted ==, so rows sort and compare field by field in
    // declaration order (op, nickname, avatar, colour, state), and sorted vectors of rows compare
    // with ==.
    auto operator<=>(const Row&) const = default;
};

// Lets gtest print rows in failure messages, marking an operator with a leading @; for example
// {true, "ann", 5, 0x102030, 1} prints as @ann/5/1056816/1.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << (r.op ? "@" : "") << r.nickname << "/" << r.avatar << "/" << r.colour << "/" << r.state;
}

// Sorting makes two lists that hold the same members in another order compare equal; duplicates
// are kept, so a member listed twice still shows as a difference.
std::vector<Row> Rows(const protocol::Members& list) {
    std::vector<Row> rows;
    for (const protocol::MemberEntry& e : list.members) rows.push_back({e.op, e.nickname, e.avatar, e.colour, e.state});
    std::sort(rows.begin(), rows.end());
    return rows;
}

class MemberListsTest : public ChatServerTest {
public:
    using ChatServerTest::engine;

    // Two observers are in place before any step runs. The watcher is a full client core that asks
    // for changes. Plain is a bare protocol client that does not ask, and sits in the channel to
    // receive whatever the steps cause. Plain's join is settled here so no step races it.
    void SetUp() override {
        ChatServerTest::SetUp();
        watcher = std::make_unique<CoreHarness>(ClientIni(port(), "watcher"));
        watcher->core->Connect();
        // Login runs through the client's own event loop, so the test pumps for up to 10 seconds
        // until the core reports that it is logged in.
        ASSERT_TRUE(PumpUntil([&] { return watcher->core->state().phase == client::Phase::LoggedIn; }, 10000));
        ASSERT_TRUE(User("watcher").memberChanges) << "the client asks for member-list changes";
        plain = LoggedIn("plain");
        ASSERT_FALSE(User("plain").memberChanges);
        plain->Send(protocol::BuildJoin({std::string(kChannel), "", ""}));
        Settled(*plain);
    }
    void TearDown() override {
        // Clients are dropped before the server fixture tears down.
        watcher.reset();
        actors.clear();
        plain.reset();
        ChatServerTest::TearDown();
    }

    // The actor `key`, logged in as `nick` on first use.
    TestClient& Actor(const std::string& key, const std::string& nick = {}) {
        // operator[] adds an empty pointer for a new key, which is the cue to log in. A key erased
        // by Quit logs in afresh on its next use, as the sequence that quits cat and later rejoins
        // it relies on.
        auto& actor = actors[key];
        if (!actor) actor = LoggedIn(nick.empty() ? key : nick);
        return *actor;
    }
    // Waits until the server has handled what `client` sent: it answers in order.
    void Settled(TestClient& client) {
        client.Send(protocol::BuildPing());
        // An empty result means no answer came within 5 seconds. This ASSERT only returns from the
        // helper, which is why the sequence test checks HasFatalFailure after each step.
        ASSERT_FALSE(client.NextWithCode(kPong, 5000).empty());
    }
    // Logs the actor in first if needed, and returns only once the server has handled the message,
    // so the next step sees its effect.
    void Send(const std::string& key, const std::string& message) {
        TestClient& actor = Actor(key);
        actor.Send(message);
        Settled(actor);
    }
    // The join goes through the client core rather than raw bytes. The wait ends only when three
    // things hold: the server has the channel, the watcher is in it, and the client has opened the
    // conversation under its caption. WatcherRows reads that conversation.
    void WatcherJoins() {
        watcher->core->SendCommand(protocol::BuildJoin({std::string(kChannel), "", ""}));
        ASSERT_TRUE(PumpUntil([&] {
            const server::tchannel* c = engine().state().FindChannel(kChannel);
            return c && server::ServerState::UserInChannel(User("watcher"), kChannel) &&
                   watcher->Channel(std::string(kCaption)) != nullptr;
        }, 5000));
    }
    // The nickname is read before the actor is dropped, because dropping its TestClient is the
    // quit. The wait ends once the server no longer knows that nickname, so the next step sees the
    // departure.
    void Quit(const std::string& key) {
        const std::string nick = User(key).nickname;
        actors.erase(key);
        ASSERT_TRUE(PumpUntil([&] { return engine().state().FindUserByNick(nick) == nullptr; }, 5000));
    }

    std::vector<Row> ServerRows() {
        const server::tchannel* channel = engine().state().FindChannel(kChannel);
        // A channel the server no longer has yields an empty list, which equals a watcher with no
        // conversation.
        return channel ? Rows(server::MembersOf(*channel)) : std::vector<Row>();
    }
    std::vector<Row> WatcherRows() {
        const client::ChannelConversation* ch = watcher->Channel(std::string(kCaption));
        if (!ch) return {};
        std::vector<Row> rows;
        for (const client::ChannelUser& u : ch->users()) {
            // The client keeps operator status only as a leading @ in the shown name. The flag is
            // read back from it and PlainNick yields the bare nickname, so both sides give
            // comparable rows.
            const bool op = !u.displayName.empty() && u.displayName[0] == '@';
            rows.push_back({op, std::string(client::PlainNick(u.displayName)), u.avatar, u.color, u.state});
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The list's items are the table's shown names.
    void ExpectItemsMatchTable() {
        // Both lists are sorted before comparing, so order does not matter, but every shown name
        // must appear among the items exactly as often as in the table.
        const client::ChannelConversation* ch = watcher->Channel(std::string(kCaption));
        ASSERT_NE(ch, nullptr);
        std::vector<std::string> shown;
        for (const client::ChannelUser& u : ch->users()) shown.push_back(u.displayName);
        std::vector<std::string> items = ch->items();
        std::sort(items.begin(), items.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(items, shown);
    }
    // The watcher's list ends equal to the server's, and to the whole list a
    // plain client that joins now is sent (less that client, whom the
    // watcher is told of by a change).
    void ExpectListsAgree() {
        // Changes reach the watcher asynchronously, so this pumps until the lists match; on a
        // timeout both lists are printed.
        ASSERT_TRUE(PumpUntil([&] { return WatcherRows() == ServerRows(); }, 5000))
            << ::testing::PrintToString(WatcherRows()) << "\nserver: " << ::testing::PrintToString(ServerRows());
        // A fresh client named late joins, and the first whole-list message it receives is parsed
        // into rows.
        auto late = LoggedIn("late");
        late->Send(protocol::BuildJoin({std::string(kChannel), "", ""}));
        const std::string whole = late->NextWithCode(kMembers, 5000);
        ASSERT_FALSE(whole.empty());
        const std::vector<Row> sent = Rows(protocol::ParseMembers(PayloadOf(whole)));
        // sent is later checked against the server's list taken after late's join. This pump
        // therefore also waits for the watcher to take in the change caused by late's join.
        ASSERT_TRUE(PumpUntil([&] { return WatcherRows() == sent; }, 5000))
            << ::testing::PrintToString(WatcherRows()) << "\nsent: " << ::testing::PrintToString(sent);
        EXPECT_EQ(sent, ServerRows());
        ExpectItemsMatchTable();
        // Every message plain gathered during the run must carry a code no higher than RENAME's;
        // any code above it counts as one a plain client would not know.
        for (const std::string& m : plain->Drain(50))
            EXPECT_LE(CodeOf(m), protocol::CodeByte(protocol::ServerCode::RENAME)) << "a plain client got code " << int(CodeOf(m));
    }

    // The client core under test; its kept member list is what every check compares.
    std::unique_ptr<CoreHarness> watcher;
    // The bare client that is in the channel from SetUp on; its received messages are checked at
    // the end.
    std::unique_ptr<TestClient> plain;
    // Actors by key. A key may log in under another nickname, as ann2 does with ann.
    std::map<std::string, std::unique_ptr<TestClient>> actors;
};

using Step = std::function<void(MemberListsTest&)>;

// The join request used by every step, naming kChannel with its other two fields empty.
std::string Join() { return protocol::BuildJoin({std::string(kChannel), "", ""}); }

// Built once on first use. at() throws for a name missing from the map, so a misspelt step in a
// sequence fails that test instead of being skipped.
const std::map<std::string, Step>& Steps() {
    static const std::map<std::string, Step> steps = {
        {"watcher joins", [](MemberListsTest& t) { t.WatcherJoins(); }},
        {"ann joins", [](MemberListsTest& t) { t.Send("ann", Join()); }},
        {"bob joins", [](MemberListsTest& t) { t.Send("bob", Join()); }},
        {"cat joins", [](MemberListsTest& t) { t.Send("cat", Join()); }},
        {"ann leaves", [](MemberListsTest& t) { t.Send("ann", protocol::BuildLeave(kCaption)); }},
        {"bob quits", [](MemberListsTest& t) { t.Quit("bob"); }},
        {"cat quits", [](MemberListsTest& t) { t.Quit("cat"); }},
        {"ann gets op", [](MemberListsTest& t) { server::GiveOperator(t.engine(), "ann lobby"); }},
        {"ann loses op", [](MemberListsTest& t) { server::TakeOperator(t.engine(), "ann lobby"); }},
        {"bob gets op", [](MemberListsTest& t) { server::GiveOperator(t.engine(), "bob lobby"); }},
        {"bob kicked", [](MemberListsTest& t) { server::KickUser(t.engine(), "bob lobby go"); }},
        {"ann becomes anna", [](MemberListsTest& t) { t.Send("ann", protocol::BuildNick("anna")); }},
        {"a new ann joins", [](MemberListsTest& t) {
             // ann2 logs in as ann, a nickname free again after the rename to anna; the watcher's
             // rows must then hold both anna and the new ann.
             t.Actor("ann2", "ann");
             t.Send("ann2", Join());
         }},
        {"cat colour", [](MemberListsTest& t) { t.Send("cat", protocol::BuildColor(0x445566)); }},
        {"cat state", [](MemberListsTest& t) { t.Send("cat", protocol::BuildState(3)); }},
        {"cat avatar", [](MemberListsTest& t) { t.Send("cat", protocol::BuildAvatar(77)); }},
    };
    return steps;
}

using Sequence = std::vector<std::string>;

class MemberListSequence : public MemberListsTest, public ::testing::WithParamInterface<Sequence> {};

// Runs the named steps in order and then checks that all the lists agree; SCOPED_TRACE adds the
// current step name to any failure.
TEST_P(MemberListSequence, TheKeptListEqualsTheServers) {
    for (const std::string& step : GetParam()) {
        SCOPED_TRACE(step);
        Steps().at(step)(*this);
        // ASSERTs inside the helpers only leave the helper, so a fatal failure is checked here to
        // stop the sequence before later steps act on a broken state.
        if (HasFatalFailure()) return;
    }
    ExpectListsAgree();
}

// The watcher joins at different points, so some members reach it in the list sent on its join and
// others only through changes. The sequences also rejoin after a leave, a quit and a kick, reuse a
// nickname freed by a rename, and change colour, state and avatar both before and after the
// watcher is present.
INSTANTIATE_TEST_SUITE_P(
    Changes, MemberListSequence,
    ::testing::Values(Sequence{"watcher joins", "ann joins", "bob joins", "cat joins"},
                      Sequence{"ann joins", "bob joins", "watcher joins", "cat joins"},
                      Sequence{"watcher joins", "ann joins", "ann gets op", "bob joins", "ann loses op", "bob gets op"},
                      Sequence{"ann joins", "ann gets op", "watcher joins", "bob joins"},
                      Sequence{"watcher joins", "ann joins", "bob joins", "ann leaves", "bob quits", "ann joins"},
                      Sequence{"watcher joins", "ann joins", "bob joins", "bob gets op", "bob kicked", "bob joins"},
                      Sequence{"watcher joins", "ann joins", "ann gets op", "ann becomes anna", "a new ann joins"},
                      Sequence{"watcher joins", "cat joins", "cat colour", "cat state", "cat avatar", "ann joins",
                               "cat quits"},
                      Sequence{"cat joins", "cat colour", "cat avatar", "watcher joins", "cat state", "cat quits",
                               "cat joins"}));

// A list longer than one frame reaches the watcher whole, in parts; the
// plain client's list is cut to a frame, as it always was.
TEST_F(MemberListsTest, AListLongerThanAFrameArrivesWhole) {
    // Crowd members are added straight to the server state, with no connection of their own, so a
    // list too long for one frame builds quickly.
    server::ServerState& s = engine().state();
    constexpr int kCrowd = 1800;  // 38-byte records: about 68 000 bytes
    for (int i = 0; i < kCrowd; ++i) {
        server::tuser& u = s.AddUser();
        std::string nick = "crowd" + std::to_string(i);
        // Padding every nickname with x to the longest allowed length makes each record the same
        // maximal size. 1800 of them, about 68 000 bytes, exceed the largest message of 0xFFFF,
        // which is 65 535 bytes.
        nick.resize(protocol::kLongestNickname, 'x');
        s.SetNickname(u, nick);
        s.AddUserChannel(u, kChannel, '#');
    }
    WatcherJoins();
    ASSERT_TRUE(PumpUntil([&] { return WatcherRows() == ServerRows(); }, 5000));
    // kCrowd plus the two clients already in the channel, plain and the watcher: 1802 rows.
    EXPECT_EQ(WatcherRows().size(), kCrowd + 2u);
    // Discards what plain has received so far, so the whole list read below is one that follows
    // ann's join.
    plain->Drain(50);
    Send("ann", Join());
    ASSERT_TRUE(PumpUntil([&] { return WatcherRows() == ServerRows(); }, 5000));
    const std::string cut = plain->NextWithCode(kMembers, 5000);
    ASSERT_FALSE(cut.empty());
    // After ann joins, the channel holds kCrowd + 3 = 1803 members. Plain's list must hold fewer
    // than that and fit in one message of at most kMaxMessageSize bytes.
    EXPECT_LT(protocol::ParseMembers(PayloadOf(cut)).members.size(), kCrowd + 3u);
    EXPECT_LE(cut.size(), protocol::kMaxMessageSize);
}

}  // namespace
}  // namespace quorix::testing
