// Request statistics (counting, flush, commands.stat) and the users' stored
// totals (users.stat: loaded at login, written at logout and stop).

#include "channel_wire.h"
#include "chat_fixture.h"

#include "common/atomic_file.h"
#include "common/ini_file.h"
#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/statistics/exact_ini.h"

#include <QTemporaryDir>

namespace quorix::testing {
namespace {

using server::RequestStatistics;
using server::UserStatisticsFile;
using server::UserTotals;

// Checks request statistics and the per-user totals file, from their tables and files up to a
// running chat engine. RequestStatistics maps request codes to 34 named entries. Count adds to
// current counters, FlushStatistics moves them into totals, and commands.stat saves and loads
// those totals with a start date. UserStatisticsFile keeps users.stat through ExactIni, which
// leaves unknown lines in place, and saves through a BackgroundFileWriter, so tests wait for the
// writer to go idle before reading the file. The fixture tests then drive real clients to see
// counting, dashboard figures, totals written at logout and at stop, and an engine that never
// starts and leaves the totals file as it was.
std::filesystem::path TempPath(const QTemporaryDir& dir, const char* name) {
    return std::filesystem::path(dir.path().toStdString()) / name;
}

TEST(RequestStatisticsTable, CodesMapToTheirEntriesInTheFilesOrder) {
    RequestStatistics stats;
    // The entry order is the order of the keys in commands.stat, which the file test below relies
    // on.
    ASSERT_EQ(stats.entries().size(), 34u);
    EXPECT_EQ(stats.entries().front().name, "SFILE");
    EXPECT_EQ(stats.entries()[1].name, "RFILE");
    EXPECT_EQ(stats.entries()[29].name, "GETSERVVER");
    EXPECT_EQ(stats.entries().back().name, "WHOAMI");

    struct Case { uint8_t code; const char* entry; };
    // Several codes can share one entry: both 4 and 34 count as MSG.
    for (Case k : {Case{1, "SFILE"}, Case{22, "RFILE"}, Case{4, "MSG"}, Case{34, "MSG"}, Case{16, "PING"},
                   Case{31, "SMS"}, Case{32, "GETSERVVER"}, Case{37, "STATE"}, Case{38, "WHOAMI"}}) {
        const int e = RequestStatistics::EntryOfCode(k.code);
        ASSERT_NE(e, RequestStatistics::kNoEntry) << int(k.code);
        EXPECT_EQ(stats.entries()[e].name, k.entry) << int(k.code);
    }
    // A code with no entry is never counted, and Count reports this by returning false.
    for (uint8_t code : {0, 2, 35, 36, 39, 255}) {
        EXPECT_EQ(RequestStatistics::EntryOfCode(code), RequestStatistics::kNoEntry) << int(code);
        EXPECT_FALSE(stats.Count(code, 10));
    }
}

TEST(RequestStatisticsTable, FlushMovesCurrentIntoTotalsOnce) {
    RequestStatistics stats;
    stats.Count(7, 3);
    // Each Count adds its argument plus 4 to currentSize, so (3+4) + (0+4) gives the 11 checked
    // below.
    stats.Count(7, 0);
    EXPECT_EQ(stats.entry("WHOIS").currentCount, 2);
    EXPECT_EQ(stats.entry("WHOIS").currentSize, 11);
    stats.FlushStatistics();
    // The second flush adds nothing, because the first one zeroed the current counters it had
    // moved.
    stats.FlushStatistics();
    EXPECT_EQ(stats.entry("WHOIS").totalCount, 2);
    EXPECT_EQ(stats.entry("WHOIS").totalSize, 11);
    EXPECT_EQ(stats.entry("WHOIS").currentSize, 0);
}

TEST(RequestStatisticsFile, SixtyFourBitTotalsAndTheStartDateReadBack) {
    QTemporaryDir dir;
    const auto file = TempPath(dir, "commands.stat");
    RequestStatistics stats;
    for (int i = 0; i < 3; ++i) stats.Count(16, 0);
    stats.FlushStatistics();
    ASSERT_TRUE(stats.SaveCommandStatistics(file));
    // A total above 2^31 written by hand reads back whole.
    IniDocument doc = IniDocument::Load(file);
    EXPECT_EQ(doc.Keys("STAT").front(), "START_DATE");
    // START_DATE comes first, then a count key and a size key for each of the 34 entries: 69 keys.
    EXPECT_EQ(doc.Keys("STAT").size(), 1u + 2 * 34);
    // 9000000000 is above 2^31, about 2.1e9, so reading it back as a 32-bit value would break it.
    doc.WriteString("STAT", "TOTAL_SIZE_PING", "9000000000");
    ASSERT_TRUE(doc.Save(file));

    RequestStatistics loaded;
    // This count is made before loading. Load replaces the totals and leaves currentCount at 0.
    loaded.Count(16, 0);
    loaded.LoadCommandStatistics(file);
    EXPECT_EQ(loaded.entry("PING").totalCount, 3);
    EXPECT_EQ(loaded.entry("PING").totalSize, 9000000000LL);
    EXPECT_EQ(loaded.entry("PING").currentCount, 0);
    EXPECT_EQ(datetime::FormatDateTime(loaded.startDate()), datetime::FormatDateTime(stats.startDate()));
    ASSERT_TRUE(loaded.SaveCommandStatistics(file));
    EXPECT_EQ(IniDocument::Load(file).ReadString("STAT", "TOTAL_SIZE_PING"), "9000000000");
}

TEST(RequestStatisticsFile, DateTexts) {
    struct Case { const char* text; bool ok; };
    // Dates are day.month.year with an optional time. An impossible day, a month of 13, an empty
    // text, or trailing junk after the date all fail.
    for (Case k : {Case{"14.12.2026 6:05:22", true}, Case{"01.01.2000", true}, Case{"31.02.2026 x", false},
                   Case{"", false}, Case{"1.13.2000", false}, Case{"garbage", false}}) {
        datetime::DateTime value = 0;
        EXPECT_EQ(server::ParseDateTimeText(k.text, value), k.ok) << k.text;
    }
    datetime::DateTime value = 0;
    ASSERT_TRUE(server::ParseDateTimeText("14.12.2026 6:05:22", value));
    // The value formats back to the same text, with the hour unpadded.
    EXPECT_EQ(datetime::FormatDateTime(value), "14.12.2026 6:05:22");
}

TEST(UserStatistics, SectionsMatchWithCaseAndForeignLinesSurvive) {
    QTemporaryDir dir;
    const auto file = TempPath(dir, "users.stat");
    // The two sections differ only in case, and the file must keep them as distinct sections.
    // "note" is a key the statistics do not know, and the "; kept" comment line must survive.
    ASSERT_TRUE(WriteFileAtomically(file, "; kept\r\n[Bob-1.2.3.4]\r\nmsgcount=5\r\nnote=x\r\n"
                                          "[bob-1.2.3.4]\r\nmsgcount=7\r\nintraffic=bad\r\n"));
    // Save queues the write on this writer, so WaitIdle is needed before the file is read.
    server::BackgroundFileWriter writer(nullptr);
    UserStatisticsFile stats(writer);
    stats.Load(file);
    EXPECT_EQ(stats.Read("Bob-1.2.3.4").msgcount, 5);
    EXPECT_EQ(stats.Read("bob-1.2.3.4").msgcount, 7);
    // A value that is not a number reads as 0. A section that is missing reads as all-zero totals.
    EXPECT_EQ(stats.Read("bob-1.2.3.4").intraffic, 0);
    EXPECT_EQ(stats.Read("nobody-1.2.3.4"), UserTotals{});

    // The fields map in order to msgcount, privatecount, broadcastcount, smscount, intraffic,
    // outtraffic and badphrases, as the expected text shows.
    UserTotals t{1, 2, 3, 4, 5000000000LL, 6, 7};
    // Keys that already exist are rewritten where they stand, and missing keys are appended to the
    // end of the section. A new section gets all seven keys in the fixed order.
    stats.Put("bob-1.2.3.4", t);
    stats.Put(UserStatisticsFile::SectionName("bob", "5.6.7.8"), t);
    stats.Save();
    writer.WaitIdle();
    const std::string text = *ReadWholeFile(file);
    EXPECT_EQ(text,
              "; kept\r\n[Bob-1.2.3.4]\r\nmsgcount=5\r\nnote=x\r\n"
              "[bob-1.2.3.4]\r\nmsgcount=1\r\nintraffic=5000000000\r\nprivatecount=2\r\nbroadcastcount=3\r\n"
              "smscount=4\r\nouttraffic=6\r\nbadphrases=7\r\n"
              "[bob-5.6.7.8]\r\nmsgcount=1\r\nprivatecount=2\r\nbroadcastcount=3\r\nsmscount=4\r\n"
              "intraffic=5000000000\r\nouttraffic=6\r\nbadphrases=7\r\n");
    UserStatisticsFile again(writer);
    again.Load(file);
    EXPECT_EQ(again.Read("bob-5.6.7.8"), t);
    // CR and LF in a nick each become '?', so one name cannot break a line or start another
    // section. The nick and address are joined with '-'.
    EXPECT_EQ(UserStatisticsFile::SectionName("a\r\nb", "1"), "a??b-1");
}

// Lines of every kind read back as they were and keep their place when a
// key changes: known lines in their written form, the rest byte for byte.
TEST(UserStatistics, OddLinesReadBackAndStayInPlace) {
    struct Case {
        const char* name;
        std::string text;         // as found on disk
        std::string key;          // looked up in section "s"
        // Set to nullopt when Find must report the key as absent.
        std::optional<std::string> value;
        std::string written;      // after Set(s, key, "9")
    };
    const std::vector<Case> cases = {
        {"BlanksAroundKeyAndValue", "[s]\r\n  a b = c d  \r\n", "a b", "c d", "[s]\r\na b=9\r\n"},
        {"CommentWithEquals", "[s]\r\n ;a=1\r\na=2\r\n", "a", "2", "[s]\r\n ;a=1\r\na=9\r\n"},
        {"EmptyKey", "[s]\r\n=5\r\n", "", "5", "[s]\r\n=9\r\n"},
        {"ValueWithEquals", "[s]\r\nk=x=y\r\n", "k", "x=y", "[s]\r\nk=9\r\n"},
        {"FirstOfTwo", "[s]\r\nk=1\r\nk=2\r\n", "k", "1", "[s]\r\nk=9\r\nk=2\r\n"},
        {"BareLinesAndStrayCr", "[s]\r\n\r\njunk\r\r\nk=1\n", "k", "1", "[s]\r\n\r\njunk\r\r\nk=9\r\n"},
        {"MissingKeyIsAdded", "pre\r\n[s]\r\nx=1\r\n[t]\r\nk=2\r\n", "k", std::nullopt,
         "pre\r\n[s]\r\nx=1\r\nk=9\r\n[t]\r\nk=2\r\n"},
        {"SecondSectionOfANameIsKept", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "k", std::nullopt,
         "[s]\r\na=1\r\nk=9\r\n[s]\r\nk=2\r\n"},
        {"MissingSectionIsAdded", "[t]\r\nk=1\r\n", "k", std::nullopt, "[t]\r\nk=1\r\n[s]\r\nk=9\r\n"},
    };
    for (const Case& c : cases) {
        server::ExactIni ini = server::ExactIni::Parse(c.text);
        const auto found = ini.Find("s", c.key);
        EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, c.value) << c.name;
        // Parsing serialized text and serializing it again gives the same bytes, for every case.
        EXPECT_EQ(server::ExactIni::Parse(ini.Serialize()).Serialize(), ini.Serialize()) << c.name;
        ini.Set("s", c.key, "9");
        EXPECT_EQ(ini.Serialize(), c.written) << c.name;
        // After Set, the written text parses back to the new value.
        EXPECT_EQ(server::ExactIni::Parse(c.written).Find("s", c.key), std::optional<std::string_view>("9")) << c.name;
    }
}

class StatisticsTest : public ChatServerTest {
protected:
    server::ChatServices& services() { return engine().services(); }
    const server::RequestCounter& Entry(const char* name) { return services().requestStatistics.entry(name); }
    // Logout and stop write users.stat in the background, so the fixture waits for the writer
    // before loading the file.
    IniDocument UsersStat() {
        services().writer.WaitIdle();
        return IniDocument::Load(engine().DataFile("users.stat"));
    }
};

TEST_F(StatisticsTest, HandledRequestsAreCountedWithTheirFrameSize) {
    auto ann = LoggedIn("ann");
    ann->Send(protocol::BuildPing());
    ann->Send(std::string("\x10" "abcd"));           // PING with a payload
    ann->Send(protocol::BuildShortCList());          // not counted
    ann->Send(protocol::BuildUserPong());            // not counted
    // A login request after logging in has no handler, so, like the unknown code, it is not
    // counted.
    ann->Send(std::string("\x02" "again"));          // a login after login: no handler
    ann->Send(std::string("\x63" "x"));              // unknown code
    ann->Send(protocol::BuildWhois("x"));
    ann->Send(protocol::BuildGetServVer());
    // The counters are read only once the reply with code 34 has arrived, after every request
    // above was sent.
    EXPECT_FALSE(ann->NextWithCode(34).empty());
    EXPECT_EQ(Entry("PING").currentCount, 2);
    // The bare ping counts 4 bytes, and the ping with four payload bytes counts 8.
    EXPECT_EQ(Entry("PING").currentSize, 4 + 8);
    EXPECT_EQ(Entry("WHOIS").currentSize, 5);
    EXPECT_EQ(Entry("GETSERVVER").currentCount, 1);
    int64_t all = 0;
    for (const auto& e : services().requestStatistics.entries()) all += e.currentCount;
    // Only two pings, WHOIS and GETSERVVER were counted. The short list, the user pong, the
    // repeated login and the unknown code left no trace.
    EXPECT_EQ(all, 4);
}

TEST_F(StatisticsTest, MessagesShowOnTheDashboard) {
    auto ann = LoggedIn("ann");
    ann->Send(protocol::BuildJoin({"chat", "", ""}));
    ann->NextWithCode(16);
    ann->Send(protocol::BuildMsg("chat", "hello"));
    ann->Send(protocol::BuildSay("chat", "again"));
    ann->NextWithCode(18);
    ann->NextWithCode(18);
    EXPECT_EQ(Entry("MSG").currentCount, 2);
    // Both message forms count under MSG. An entry with no requests shows as "---" on the
    // dashboard.
    EXPECT_EQ(engine().dashboard().messages, "2");
    EXPECT_EQ(engine().dashboard().privates, "---");
}

TEST_F(StatisticsTest, LogoutWritesTheUsersTotalsAndLoginLoadsThem) {
    auto ann = LoggedIn("ann");
    ann->Send(protocol::BuildJoin({"chat", "", ""}));
    ann->NextWithCode(16);
    ann->Send(protocol::BuildMsg("chat", "hello"));
    ann->NextWithCode(18);
    // This is read before the user goes, because the totals file stores it under outtraffic.
    const int64_t received = engine().state().FindUserByNick("ann")->bytesReceived;
    ann.reset();
    // The user table holds one entry besides the clients, so one remaining entry means ann's
    // logout has finished.
    ASSERT_TRUE(PumpUntil([&] { return engine().state().userCount() == 1; }));

    IniDocument stat = UsersStat();
    EXPECT_EQ(stat.ReadString("ann-127.0.0.1", "msgcount"), "1");
    EXPECT_EQ(stat.ReadString("ann-127.0.0.1", "outtraffic"), std::to_string(received));
    EXPECT_GT(stat.ReadInt("ann-127.0.0.1", "intraffic", 0), 0);
    EXPECT_EQ(stat.ReadString("ann-127.0.0.1", "badphrases"), "0");

    auto again = LoggedIn("ann");
    const server::tuser& u = *engine().state().FindUserByNick("ann");
    // At login the stored totals load into the user, while the counts for the new session start
    // from zero.
    EXPECT_EQ(u.totalMessages, 1);
    EXPECT_EQ(u.totalOutTraffic, received);
    EXPECT_EQ(u.sessionMessages, 0);
}

TEST_F(StatisticsTest, StopWritesEveryOnlineUserAndTheRequestTotals) {
    auto ann = LoggedIn("ann");
    auto bob = LoggedIn("bob");
    ann->Send(protocol::BuildPing());
    EXPECT_EQ(ann->Next(), protocol::BuildPong());
    EXPECT_EQ(engine().StopService(), "Server STOPPED");

    IniDocument stat = IniDocument::Load(engine().DataFile("users.stat"));  // written before STOP returned
    for (const char* section : {"ann-127.0.0.1", "bob-127.0.0.1", "Server-Quorix Server"})
        EXPECT_TRUE(stat.Has(section, "intraffic")) << section;
    IniDocument commands = IniDocument::Load(engine().DataFile("commands.stat"));
    EXPECT_EQ(commands.ReadString("STAT", "TOTAL_PING"), "1");
    EXPECT_EQ(commands.ReadString("STAT", "TOTAL_SIZE_PING"), "4");
    // Stopping resets the user maximum, and the dashboard shows "---" for it.
    EXPECT_EQ(engine().dashboard().maxUsers, "---");
    EXPECT_EQ(engine().stats.maxUsers, 0);
}

TEST_F(StatisticsTest, MaxUsersFollowsTheLargestTableSinceStart) {
    auto ann = LoggedIn("ann");
    {
        auto bob = LoggedIn("bob");
        // Two clients make three table entries, so the maximum is 3.
        EXPECT_EQ(engine().dashboard().maxUsers, "3");
    }
    ASSERT_TRUE(PumpUntil([&] { return engine().state().userCount() == 2; }));
    auto cid = LoggedIn("cid");
    // Bob has left and cid took his place, so the table is back at three and the maximum stays at
    // 3 rather than growing.
    EXPECT_EQ(engine().stats.maxUsers, 3);
    auto dan = LoggedIn("dan");
    EXPECT_EQ(engine().dashboard().maxUsers, "4");
}

}  // namespace
}  // namespace quorix::testing

namespace quorix::testing {
namespace {

TEST(StatisticsFiles, AProgramThatNeverStartedTheServiceKeepsTheTotals) {
    TestApp();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    ASSERT_TRUE(WriteFileAtomically(folder / "server.ini", "[options]\r\nautostart=0\r\n"));
    const std::string totals = "[STAT]\r\nSTART_DATE=01.01.2020\r\nTOTAL_PING=77\r\n";
    ASSERT_TRUE(WriteFileAtomically(folder / "commands.stat", totals));
    {
        // The log callback is ignored; only the files matter here.
        server::ServerEngine engine(folder, [](const std::string&) {});
        engine.Startup();
        PumpFor(20);
        // With autostart off the service never runs, so Shutdown has no statistics of its own to
        // save.
        ASSERT_FALSE(engine.serverRunning());
        engine.Shutdown();
    }
    // The file is compared byte for byte: shutting down must not overwrite totals it never loaded.
    EXPECT_EQ(*ReadWholeFile(folder / "commands.stat"), totals);
}

}  // namespace
}  // namespace quorix::testing
