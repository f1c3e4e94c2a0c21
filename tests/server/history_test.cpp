// Channel history against the real server: what a joiner gets, catching up
// after a reconnect, paging back, keys, restarts, and the bytes of clients
// that did not ask for it.

#include "common/temp_folder.h"
#include "protocol/notices.h"
#include "protocol/payload.h"
#include "protocol/server_messages.h"
#include "server/core/channels/channel_operations.h"
#include "server/core/history/channel_history.h"
#include "server/core/history/history_service.h"
#include "tests/server/chat_fixture.h"

#include <chrono>
#include <filesystem>

namespace quorix::testing {
namespace {

constexpr uint8_t kChanMsg = 18, kJoined = 21, kChanHistory = 43;

struct Live {
    int64_t id = 0;
    std::string text;
};

class HistoryTest : public ChatServerTest {
protected:
    // The tests send faster than people.
    std::string ExtraIni() const override { return "floodrate=0\r\n"; }

    std::unique_ptr<TestClient> Capable(const std::string& nick) {
        auto c = Connect();
        EXPECT_TRUE(c->Login(nick, {}, 5, protocol::kFeatureHistory)) << nick;
        c->Drain(30);
        return c;
    }
    // Joins and returns the history the server sends with the join.
    static protocol::ChanHistory Join(TestClient& c, const std::string& channel, const std::string& key = {},
                                      bool capable = true) {
        c.Send(protocol::BuildJoin({channel, "", key}));
        EXPECT_FALSE(c.NextWithCode(kJoined).empty()) << channel;
        if (!capable) return {};
        const std::string h = c.NextWithCode(kChanHistory);
        EXPECT_FALSE(h.empty()) << "no history on joining " << channel;
        return protocol::ParseChanHistory(PayloadOf(h));
    }
    // A channel message as a capable client gets it: the text, its id and time.
    static Live NextLive(TestClient& c) {
        const std::string m = c.NextWithCode(kChanMsg);
        const std::string payload = PayloadOf(m);
        protocol::FieldReader r(payload);
        r.Field();
        r.Field();
        Live live;
        live.text = r.Field();
        live.id = r.Decimal();
        EXPECT_GT(r.Decimal(), 0) << "a time";
        return live;
    }
    void Say(TestClient& c, const std::string& channel, int from, int to) {
        for (int i = from; i < to; ++i) c.Send(protocol::BuildMsg(channel, "line " + std::to_string(i)));
        PumpFor(50);
    }
    static std::vector<std::string> Texts(const protocol::ChanHistory& h) {
        std::vector<std::string> texts;
        for (const auto& e : h.events) texts.push_back(e.text);
        return texts;
    }
    static std::vector<std::string> Lines(int from, int to) {
        std::vector<std::string> v;
        for (int i = from; i < to; ++i) v.push_back("line " + std::to_string(i));
        return v;
    }
    protocol::ChanHistory Ask(TestClient& c, const std::string& channel, bool after, int64_t id, int64_t count) {
        c.Send(protocol::BuildHistory({channel, after, id, count}));
        return protocol::ParseChanHistory(PayloadOf(c.NextWithCode(kChanHistory)));
    }
};

TEST_F(HistoryTest, AJoinerGetsWhatWasSaidInOrderAndTheOldClientsBytesStayTheSame) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby", {}, false);
    Say(*ann, "lobby", 0, 30);
    ann->Drain(50);

    auto bob = Capable("bob");
    const protocol::ChanHistory h = Join(*bob, "lobby");
    EXPECT_EQ(h.channel, "#lobby");
    EXPECT_EQ(h.why, "JE") << "everything kept fits: nothing older";
    EXPECT_EQ(Texts(h), Lines(0, 30));
    for (std::size_t i = 1; i < h.events.size(); ++i) EXPECT_GT(h.events[i].id, h.events[i - 1].id);
    EXPECT_EQ(h.events[0].sender, "ann");

    // A live line: the capable client gets its id behind it, the old client
    // exactly the bytes it always got.
    ann->Send(protocol::BuildMsg("lobby", "now"));
    EXPECT_EQ(ann->NextWithCode(kChanMsg), protocol::BuildChanMsg("#lobby", "ann", "now"));
    const Live live = NextLive(*bob);
    EXPECT_EQ(live.text, "now");
    EXPECT_EQ(live.id, h.events.back().id + 1);

    auto cy = LoggedIn("cy");
    Join(*cy, "lobby", {}, false);
    for (const std::string& m : cy->Drain(100)) EXPECT_NE(CodeOf(m), kChanHistory);
}

// Away for a while: asking for what came after the last line shown gives
// every missed line once, then nothing.
TEST_F(HistoryTest, AReconnectCatchesUpWithNothingMissedAndNothingTwice) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby", {}, false);
    auto bob = Capable("bob");
    Join(*bob, "lobby");
    Say(*ann, "lobby", 0, 3);
    Live last;
    for (int i = 0; i < 3; ++i) last = NextLive(*bob);
    bob.reset();  // gone
    PumpFor(50);
    Say(*ann, "lobby", 3, 63);

    auto back = Capable("bob");
    Join(*back, "lobby");
    protocol::ChanHistory missed = Ask(*back, "lobby", true, last.id, 200);
    EXPECT_EQ(missed.why, "A");
    EXPECT_EQ(Texts(missed), Lines(3, 63));
    EXPECT_TRUE(Ask(*back, "lobby", true, missed.events.back().id, 200).events.empty());
}

TEST_F(HistoryTest, PagingBackReachesTheFirstKeptLine) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby", {}, false);
    Say(*ann, "lobby", 0, 250);
    auto bob = Capable("bob");
    protocol::ChanHistory page = Join(*bob, "lobby");
    EXPECT_EQ(page.why, "J");
    EXPECT_EQ(Texts(page), Lines(200, 250));
    std::vector<std::string> seen = Texts(page);
    while (page.why.find('E') == std::string::npos) {
        page = Ask(*bob, "lobby", false, page.events.front().id, 40);
        const std::vector<std::string> older = Texts(page);
        seen.insert(seen.begin(), older.begin(), older.end());
    }
    EXPECT_EQ(seen, Lines(0, 250));
    EXPECT_EQ(Ask(*bob, "lobby", false, 1, 500).events.size(), 0u);
    EXPECT_EQ(Ask(*bob, "lobby", true, 0, 500).events.size(), server::HistoryService::kMostPerRequest) << "capped";
}

// A keyed channel's lines are for those who joined with its key; the same
// name made again without the key shows none of them.
TEST_F(HistoryTest, AKeyedChannelsHistoryNeedsItsKey) {
    auto ann = Capable("ann");
    Join(*ann, "club", "secret");
    Say(*ann, "club", 0, 5);
    auto eve = Capable("eve");
    eve->Send(protocol::BuildHistory({"club", true, 0, 50}));
    EXPECT_EQ(eve->NextWithCode(10), protocol::BuildNotice(protocol::kNoticeSecretChannel));
    eve->Send(protocol::BuildHistory({"nowhere", false, 5, -3}));
    EXPECT_EQ(eve->NextWithCode(10), protocol::BuildNotice(protocol::kNoticeInvalidChannel));
    auto bob = Capable("bob");
    EXPECT_EQ(Texts(Join(*bob, "club", "secret")), Lines(0, 5));

    ann.reset();
    bob.reset();
    PumpFor(100);
    ASSERT_EQ(engine().state().channelCount(), 0);
    EXPECT_TRUE(Join(*eve, "club").events.empty());
}

TEST_F(HistoryTest, ARestartKeepsItAndClearingForgetsIt) {
    auto ann = LoggedIn("ann");
    Join(*ann, "lobby", {}, false);
    Say(*ann, "lobby", 0, 10);
    ann.reset();
    engine().StopService();
    engine().StartService();
    auto bob = Capable("bob");
    EXPECT_EQ(Texts(Join(*bob, "lobby")), Lines(0, 10));

    ann = LoggedIn("ann");
    Join(*ann, "lobby", {}, false);
    ann->Drain(50);
    EXPECT_NE(server::server_history(engine(), "clear lobby").find("cleared"), std::string::npos);
    auto cy = Capable("cy");
    EXPECT_TRUE(Join(*cy, "lobby").events.empty());
}

// The store itself: what was committed survives a process killed outright
// (the files as they are, without Close); what waited for the next flush is
// the most it loses.
TEST(ChannelHistoryStore, AKillLosesAtMostWhatWaitedForTheFlush) {
    TempFolder folder;
    const std::filesystem::path file = folder / "history.db";
    server::ChannelHistory store;
    std::string error;
    ASSERT_TRUE(store.Open(file, 1000, 30, error)) << error;
    for (int i = 0; i < 10; ++i) store.Record("lobby", 'M', "ann", "line " + std::to_string(i), 1000 + i);
    store.Flush();
    for (int i = 10; i < 15; ++i) store.Record("lobby", 'M', "ann", "line " + std::to_string(i), 1000 + i);
    EXPECT_TRUE(store.pending());

    // A copy of the files at this moment is what a kill leaves.
    const std::filesystem::path copy = folder / "after-kill";
    std::filesystem::create_directories(copy);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        std::filesystem::copy_file(file.string() + suffix, (copy / "history.db").string() + suffix, ec);
    }
    server::ChannelHistory reopened;
    ASSERT_TRUE(reopened.Open(copy / "history.db", 1000, 30, error)) << error;
    const std::vector<server::HistoryEvent> kept = reopened.Latest("lobby", 100);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.back().text, "line 9");
    EXPECT_EQ(reopened.Record("lobby", 'M', "bob", "next", 2000), 11) << "ids go on after the last kept";
}

TEST(ChannelHistoryStore, KeepsTheNewestLinesAndReadsOlderOnesFromTheFile) {
    TempFolder folder;
    server::ChannelHistory store;
    std::string error;
    ASSERT_TRUE(store.Open(folder / "h.db", 100, 30, error)) << error;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    for (int i = 0; i < server::ChannelHistory::kTrimEveryFlushes * 3; ++i) {
        store.Record("a", 'M', "ann", std::to_string(i), now);
        store.Flush();
    }
    const auto reads = store.counts().fileReads;
    EXPECT_EQ(store.Latest("a", 10).back().text, std::to_string(server::ChannelHistory::kTrimEveryFlushes * 3 - 1));
    EXPECT_EQ(store.counts().fileReads, reads) << "the newest come from memory";
    const std::vector<server::HistoryEvent> all = store.After("a", 0, 1000);
    EXPECT_LE(all.size(), 100u + server::ChannelHistory::kTrimEveryFlushes) << "trimmed to the limit now and then";
    EXPECT_EQ(store.counts().fileReads, reads + 1) << "one read for the older ones";
    EXPECT_TRUE(store.Latest("b", 10).empty());
}

// Memory stays bounded however many channels come and go: past the cap the
// caches start afresh, and a channel's lines come back from the file.
TEST(ChannelHistoryStore, ManyChannelsStayBoundedAndReadable) {
    TempFolder folder;
    server::ChannelHistory store;
    std::string error;
    ASSERT_TRUE(store.Open(folder / "h.db", 100, 30, error)) << error;
    const int channels = static_cast<int>(server::ChannelHistory::kCachedChannels) + 10;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();  // not trimmed as old
    for (int i = 0; i < channels; ++i)
        store.Record("c" + std::to_string(i), 'M', "ann", "in " + std::to_string(i), now);
    for (int i : {0, channels / 2, channels - 1}) {
        const std::vector<server::HistoryEvent> got = store.Latest("c" + std::to_string(i), 10);
        ASSERT_EQ(got.size(), 1u) << i;
        EXPECT_EQ(got[0].text, "in " + std::to_string(i));
    }
}

}  // namespace
}  // namespace quorix::testing
