// STAT of the console and telnet (summary, CMD, USR, FLUSH, CLEAR) and the
// statistics window's grid data.

#include "admin_fixture.h"

#include "common/atomic_file.h"
#include "common/date_time.h"
#include "common/ini_file.h"
#include "protocol/requests.h"
#include "server/admin/statistics_view/stat_command.h"
#include "server/admin/statistics_view/statistics_grid.h"
#include "server/core/accounts/chat_services.h"

namespace quorix::testing {
namespace {

class StatTest : public AdminServerTest {
protected:
    // The seed file has to exist before AdminServerTest::SetUp starts the server, because the
    // tests expect these totals once it is up. They show as the figures in parentheses and the
    // TOTAL columns, for example SMS 0 (7) and PING TOTAL 2147483648.
    void SetUp() override {
        // Totals from an earlier run, one of them beyond 32 bits.
        WriteFileAtomically(dir() / "commands.stat",
                            "[STAT]\r\nSTART_DATE=01.02.2026 3:04:05\r\nTOTAL_PING=2147483648\r\nTOTAL_SIZE_PING=12\r\n"
                            "TOTAL_SMS=7\r\nTOTAL_MSG=11\r\n");
        AdminServerTest::SetUp();
    }
    // Runs STAT through the same entry point the console uses. It also checks that the answer
    // reached the log exactly once, as a single unstamped line, so every test that calls this
    // checks the logging as well.
    std::string Stat(const std::string& argument) {
        server::AdminContext cx{engine(), host};
        std::size_t mark = Mark();
        std::string answer = server::ShowStatistics(cx, argument);
        std::vector<LogLine> lines = Since(mark);
        EXPECT_EQ(lines, (std::vector<LogLine>{LogLine{false, answer}})) << "every STAT answer is written unstamped";
        return answer;
    }
    // Splits on CR LF. The piece after the last separator is always pushed, so "a\r\nb" gives two
    // lines, text ending in CR LF gives a trailing empty line, and text with no CR LF gives one
    // line.
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t eol; (eol = text.find("\r\n", start)) != std::string::npos; start = eol + 2)
            lines.push_back(text.substr(start, eol - start));
        lines.push_back(text.substr(start));
        return lines;
    }
    // Waits for the code 24 reply so the ping has been handled before the test reads any counter.
    void PingFrom(TestClient& client) {
        client.Send(protocol::BuildPing());
        ASSERT_FALSE(client.NextWithCode(24).empty());
    }
};

// Bob plus the user named "Server" (listed by the USR test) make the two connected users. Current
// counts are 0, while the seeded totals appear in parentheses.
TEST_F(StatTest, SummaryShowsTheServiceFigures) {
    auto bob = LoggedIn("bob");
    const std::vector<std::string> lines = Lines(Stat(""));
    ASSERT_EQ(lines.size(), 18u);
    const std::string rule(44, '-');
    EXPECT_EQ(lines[0], "Statistics of Quorix Server:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "               Started - " + datetime::FormatDateTime(engine().stats.serverStartTime));
    // Only the prefix is fixed, because the seconds depend on how long setup took.
    EXPECT_TRUE(lines[3].starts_with("               Up time - 0:")) << lines[3];
    EXPECT_EQ(lines[4], "       Users connected - 2");
    EXPECT_EQ(lines[5], "      Channels created - 0");
    EXPECT_EQ(lines[6], rule);
    EXPECT_EQ(lines[7], "                   SMS - 0 (7)");
    EXPECT_EQ(lines[8], "              Messages - 0 (11)");
    EXPECT_EQ(lines[9], "              Privates - 0 (0)");
    EXPECT_EQ(lines[10], "    Broadcast messages - 0 (0)");
    EXPECT_EQ(lines[11], " Input traffic (bytes) - " + std::to_string(engine().stats.bytesReceivedTotal));
    EXPECT_EQ(lines[12], "Output traffic (bytes) - " + std::to_string(engine().stats.bytesSentTotal));
    EXPECT_EQ(lines[13], rule);
    EXPECT_EQ(lines[14], "      Most active user - ---");
    EXPECT_EQ(lines[15], "   Most active channel - ---");
    EXPECT_EQ(lines[16], "  Most popular channel - ---");
    EXPECT_EQ(lines[17], "   Max users connected - " + std::to_string(engine().stats.maxUsers));
}

// The 33 lines are the title, a blank line and 31 request kinds. GETSERVVER, STATE and WHOAMI are
// counted but never listed.
TEST_F(StatTest, CmdListsThirtyOneKinds) {
    auto bob = LoggedIn("bob");
    PingFrom(*bob);
    const std::vector<std::string> lines = Lines(Stat("cmd"));  // lower case is accepted
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[0], "Statistics of Quorix commands:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "SFILE        -          0 TOTAL -         0 SIZE -         0 TOTAL SIZE -         0");
    // Current PING count 1, TOTAL still the seeded 2147483648 because totals only grow on FLUSH,
    // SIZE 4 bytes for one ping, TOTAL SIZE the seeded 12.
    EXPECT_EQ(lines[6], "PING         -          1 TOTAL - 2147483648 SIZE -         4 TOTAL SIZE -        12");
    EXPECT_TRUE(lines[30].starts_with("GETMOBPROV   - ")) << lines[30];
    EXPECT_TRUE(lines[31].starts_with("SMS          - ")) << lines[31];
    EXPECT_TRUE(lines[32].starts_with("CHANGESEX    - ")) << lines[32];
    for (const std::string& line : lines)
        for (const char* hidden : {"GETSERVVER", "STATE", "WHOAMI"}) EXPECT_FALSE(line.starts_with(hidden)) << line;
}

TEST_F(StatTest, UsrListsEveryUser) {
    auto bob = LoggedIn("bob");
    engine().state().FindUserByNick("bob")->totalSms = 3;
    // The spaces around the argument and its case do not matter. Each user shows current figures,
    // then totals in parentheses, so totalSms 3 reads "sms: 0 (3)".
    EXPECT_EQ(Stat(" usr "),
              "Statistics of Quorix users:\r\n\r\n"
              "  nick: \"Server\", messages: 0 (0), privates: 0 (0), broadcast: 0 (0), sms: 0 (0)\r\n"
              "  nick: \"bob\", messages: 0 (0), privates: 0 (0), broadcast: 0 (0), sms: 0 (3)\r\n"
              "\r\nSummary: 2 user(s)");
    engine().StopService();
    EXPECT_EQ(Stat("USR"), "No users connected");
}

// FLUSH adds current figures to the file totals: 2147483648 + 1 = 2147483649 pings, 12 + 4 = 16
// bytes. It then zeroes the current ones, which is why the second flush leaves both numbers as
// they are.
TEST_F(StatTest, FlushMovesCurrentFiguresIntoTheFile) {
    auto bob = LoggedIn("bob");
    PingFrom(*bob);
    EXPECT_EQ(Stat("flush"), "Statistics flushed and saved to disk");
    IniDocument file = IniDocument::Load(dir() / "commands.stat");
    EXPECT_EQ(file.ReadInt("STAT", "TOTAL_PING", 0), 2147483649);
    EXPECT_EQ(file.ReadInt("STAT", "TOTAL_SIZE_PING", 0), 16);
    EXPECT_EQ(engine().dashboard().messages, "---");
    // A second flush adds nothing.
    EXPECT_EQ(Stat("FLUSH"), "Statistics flushed and saved to disk");
    file = IniDocument::Load(dir() / "commands.stat");
    EXPECT_EQ(file.ReadInt("STAT", "TOTAL_PING", 0), 2147483649);
    EXPECT_EQ(file.ReadInt("STAT", "TOTAL_SIZE_PING", 0), 16);
}

// A directory in place of commands.stat makes the write fail. The answer still says the counters
// were flushed, and a stamped error line is logged before the unstamped answer, so the Stat
// helper's single-line check cannot be used here.
TEST_F(StatTest, FlushThatCannotWriteSaysSo) {
    auto bob = LoggedIn("bob");
    PingFrom(*bob);
    std::filesystem::remove(dir() / "commands.stat");
    std::filesystem::create_directory(dir() / "commands.stat");  // cannot be replaced by a file
    server::AdminContext cx{engine(), host};
    const std::string file = (dir() / "commands.stat").string();
    std::size_t mark = Mark();
    EXPECT_EQ(server::ShowStatistics(cx, "FLUSH"), "Statistics flushed, but not saved: cannot write file \"" + file + "\"");
    EXPECT_EQ(Since(mark), (std::vector<LogLine>{{true, "Cannot write file \"" + file + "\""},
                                                 {false, "Statistics flushed, but not saved: cannot write file \"" +
                                                             file + "\""}}));
}

// The service never ran: the totals were never read, so there is nothing to
// fold into them and the file must stay as it is.
class StatBeforeStartTest : public StatTest {
protected:
    // autostart=0 leaves the service stopped at setup, and ExpectRunning returning false matches
    // that.
    std::string IniTail() const override { return "[options]\r\nautostart=0\r\nremoteadm=0\r\n"; }
    bool ExpectRunning() const override { return false; }
};

TEST_F(StatBeforeStartTest, FlushAnswersThatNothingWasSaved) {
    const std::optional<std::string> before = ReadWholeFile(dir() / "commands.stat");
    ASSERT_TRUE(before);
    EXPECT_EQ(Stat("FLUSH"), "Statistics not flushed: the server has not been started");
    // The file is compared byte for byte, so even a rewrite with the same values would fail.
    EXPECT_EQ(ReadWholeFile(dir() / "commands.stat"), before);
}

// CLEAR zeroes current and total counts and sizes of every request kind, and writes the zeroed
// totals. TOTAL_PING reads 0 rather than the default -1, so the key is still in the file. Per-user
// totals are left alone.
TEST_F(StatTest, ClearResetsEveryCounter) {
    auto bob = LoggedIn("bob");
    PingFrom(*bob);
    engine().state().FindUserByNick("bob")->totalMessages = 9;
    EXPECT_EQ(Stat("clear"), "Statistics cleared");
    for (const auto& c : engine().services().requestStatistics.entries()) {
        EXPECT_EQ(c.currentCount + c.totalCount + c.currentSize + c.totalSize, 0) << c.name;
    }
    IniDocument file = IniDocument::Load(dir() / "commands.stat");
    EXPECT_EQ(file.ReadInt("STAT", "TOTAL_PING", -1), 0);
    EXPECT_EQ(engine().state().FindUserByNick("bob")->totalMessages, 9);  // users' totals stay
    // Any parameter other than CMD, USR, FLUSH and CLEAR is refused with error #0019.
    EXPECT_EQ(Stat("xyz"), "Error #0019: Unknown command parameter");
}

TEST_F(StatTest, GridsHoldTheFiguresAndTheirColours) {
    auto bob = LoggedIn("bob");
    PingFrom(*bob);
    const auto& stats = engine().services().requestStatistics;
    const std::vector<server::GridRow> commands = server::CommandsGridRows(stats);
    ASSERT_EQ(commands.size(), 34u);
    const server::GridRow& ping = commands[4];
    EXPECT_EQ(ping, (server::GridRow{{"PING", server::kFigureCellColour},
                                     {"1", server::kFigureCellColour},
                                     {"2147483648", server::kFigureCellColour},
                                     {"4", server::kFigureCellColour},
                                     {"12", server::kFigureCellColour}}));
    EXPECT_EQ(commands[0][1], (server::GridCell{"0", server::kZeroCellColour}));
    EXPECT_EQ(commands[33][0].text, "WHOAMI");
    EXPECT_EQ(server::kZeroCellColour, 0xFCF1D1u);   // red 252, green 241, blue 209
    EXPECT_EQ(server::kFigureCellColour, 0xC0DCC0u); // red 192, green 220, blue 192

    // Users grid rows follow the USR order, "Server" first then bob, and their figure columns use
    // the same "current (total)" form.
    const std::vector<server::GridRow> users = server::UsersGridRows(engine().state());
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1][0].text, "bob");
    EXPECT_EQ(users[1][4].text, "0 (0)");
    // The start text is the START_DATE read from the seeded file, not the time this run began.
    EXPECT_EQ(server::StatisticsStartedText(stats), "01.02.2026 3:04:05");
}

}  // namespace
}  // namespace quorix::testing
