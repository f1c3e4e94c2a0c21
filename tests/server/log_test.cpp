#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/atomic_file.h"
#include "tests/server/chat_fixture.h"
#include "server/core/server_log.h"
#include "server/core/server_settings.h"

namespace fs = std::filesystem;
using namespace quorix;
using namespace quorix::server;

namespace {

// A stamp is two digits, a dot, two digits, a dot and four digits, optionally followed by a time
// whose hour has one or two digits, all in brackets and followed by one space.
const std::string kStamp = R"(\[\d{2}\.\d{2}\.\d{4}( \d{1,2}:\d{2}:\d{2})?\] )";

// regex_match must cover the whole text, so a pattern for a file has to describe every entry with
// its trailing CRLF, not just one of them.
bool Matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

// Puts a backslash before each regex metacharacter ($& is the matched character), so literal entry
// text with parentheses, dots or the dash rule can be appended to kStamp.
std::string EscapeRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\-])");
    return std::regex_replace(text, special, R"(\$&)");
}

fs::path FreshFolder() {
    // The process id keeps the two runs of the suite (one per socket
    // backend, side by side under ctest -j) out of each other's folders.
    const fs::path folder = fs::temp_directory_path() /
        ("quorix_log_" + std::to_string(::getpid()) + "_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removing first clears anything an earlier run of the same test under the same process id
    // left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

class ServerLogTest : public ::testing::Test {
protected:
    // Even with a backslash separator in the setting, the files land in program_/logs, where
    // LogText looks for them.
    void SetUp() override { settings_.dirs.logs = "logs\\"; }
    void TearDown() override { fs::remove_all(program_); }

    std::string LogText(const std::string& name) const {
        return ReadWholeFile(program_ / "logs" / name).value_or("");
    }

    // Declared before log_, so settings_, program_ and window_ exist when log_ is built from them;
    // tests change settings_ after that, and the log still follows the changes.
    ServerSettings settings_;
    fs::path program_ = FreshFolder();
    std::vector<std::string> window_;
    ServerLog log_{settings_, program_, [this](const std::string& line) { window_.push_back(line); }};
};

TEST_F(ServerLogTest, ProtocolStampsWindowAndFile) {
    log_.protocol("Server STARTED", true);
    ASSERT_EQ(window_.size(), 1u);
    EXPECT_TRUE(Matches(window_[0], kStamp + "Server STARTED"));
    EXPECT_TRUE(Matches(LogText("$server$.log"), kStamp + "Server STARTED\r\n"));
}

// With false, the window shows the text bare, but the file entry still gets a stamp.
TEST_F(ServerLogTest, UnstampedLineIsStampedInFile) {
    log_.protocol("Quick Help\r\n  HELP", false);
    ASSERT_EQ(window_.size(), 1u);
    EXPECT_EQ(window_[0], "Quick Help\r\n  HELP");
    EXPECT_TRUE(Matches(LogText("$server$.log"), kStamp + "Quick Help\r\n  HELP\r\n"));
}

TEST_F(ServerLogTest, SwitchedOffLogsWriteNoFile) {
    settings_.logserver = settings_.logchannels = settings_.logprivates = false;
    settings_.logbroadcast = settings_.logsms = false;
    log_.protocol("line", true);
    log_.ChannelLog("main", "bob", "hi");
    log_.PrivateLog("bob", "ann", "hi");
    log_.BroadcastLog("bob", {"ann"}, "hi");
    log_.SmsLog("bob", "Operator", "Ann", "hi");
    EXPECT_EQ(window_.size(), 1u);
    // The folder may exist but must hold no file.
    EXPECT_FALSE(fs::exists(program_ / "logs") && !fs::is_empty(program_ / "logs"));
}

TEST(FileSafeNameTest, ReplacesUnsafeBytes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b", "a_b"},
        {"Main chat_1", "Main chat_1"},
        {"..\\x:y*?", "___x_y__"},
        {"\xC0\xFF\xBF\xA8", "\xC0\xFF__"},
        {"", ""},
    };
    // The high-byte case shows that some bytes at or above 0x80 are kept and others replaced, so
    // this is not a plain ASCII filter.
    for (const auto& [name, safe] : cases) EXPECT_EQ(FileSafeName(name), safe) << name;
}

TEST_F(ServerLogTest, ChannelLogUsesFileSafeName) {
    log_.ChannelLog(FileSafeName("a/b"), "SERVER", "hello");
    EXPECT_TRUE(Matches(LogText("a_b.log"), kStamp + "SERVER> hello\r\n"));
}

// The first writer fixes the file name: ann's reply goes to bob-ann.log, and no ann-bob.log is
// made.
TEST_F(ServerLogTest, PrivateConversationStaysInFirstWritersFile) {
    log_.PrivateLog("bob", "ann", "hi ann");
    log_.PrivateLog("ann", "bob", "hi bob");
    EXPECT_FALSE(fs::exists(program_ / "logs" / "ann-bob.log"));
    EXPECT_TRUE(Matches(LogText("bob-ann.log"),
                        kStamp + "bob> hi ann\r\n" + kStamp + "ann> hi bob\r\n"));
}

TEST_F(ServerLogTest, PrivateLogNamesAreFileSafe) {
    log_.PrivateLog("../x", "a b", "t");
    EXPECT_TRUE(fs::exists(program_ / "logs" / "___x-a b.log"));
}

TEST_F(ServerLogTest, BroadcastEntry) {
    log_.BroadcastLog("b/ob", {"ann", "joe"}, "news");
    const std::string rule(80, '-');
    EXPECT_TRUE(Matches(LogText("(broadcast)_b_ob.log"),
                        kStamp + EscapeRegex("> \"ann\", \"joe\"\r\n\r\nnews\r\n" + rule +
                                             "\r\n\r\n")));
}

TEST_F(ServerLogTest, SmsEntry) {
    log_.SmsLog("bob", "MegaFon", "Ann", "call me");
    const std::string rule(80, '-');
    EXPECT_TRUE(Matches(LogText("(sms)_bob.log"),
                        kStamp + EscapeRegex(" (MegaFon) #Ann \r\n\r\ncall me\r\n" + rule +
                                             "\r\n\r\n")));
}

// A regular file named blocker sits where a folder is needed, so the logs folder can't be made.
// Trace: "first" is shown, then one report; "second" is shown with no new report for the same
// file; the channel entry adds only its own report, which names main.log.
TEST_F(ServerLogTest, UnwritableLogsFolderIsReportedOnceAndWorkGoesOn) {
    std::ofstream(program_ / "blocker") << "a file, not a folder";
    settings_.dirs.logs = "blocker/logs/";
    log_.protocol("first", true);
    log_.protocol("second", true);
    log_.ChannelLog("main", "bob", "hi");
    const std::vector<std::string> expected = {"first", "Cannot write log file", "second",
                                               "Cannot write log file"};
    ASSERT_EQ(window_.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(window_[i].find(expected[i]), std::string::npos) << window_[i];
    }
    EXPECT_NE(window_[3].find("main.log"), std::string::npos);
}

// ClearAllLogs empties the folder but keeps it, so the next entry starts a new file holding "two"
// alone.
TEST_F(ServerLogTest, ClearedLogsAreRecreatedByNextEntry) {
    log_.protocol("one", true);
    log_.ChannelLog("main", "bob", "hi");
    EXPECT_TRUE(log_.ClearAllLogs());
    EXPECT_TRUE(fs::exists(program_ / "logs"));
    EXPECT_TRUE(fs::is_empty(program_ / "logs"));
    log_.protocol("two", true);
    EXPECT_TRUE(Matches(LogText("$server$.log"), kStamp + "two\r\n"));
}

// Log files are held open between entries, but not once entries stop: an
// idle server keeps no descriptor of its logs.
TEST_F(ServerLogTest, HeldLogFilesAreGivenBackWhenEntriesStop) {
    quorix::testing::TestApp();
    // Counts this process's open descriptors through /proc/self/fd; the iterator's own descriptor
    // is counted alike in every call, so counts can be compared.
    auto descriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = descriptors();
    log_.protocol("one", true);
    log_.ChannelLog("main", "bob", "hi");
    log_.PrivateLog("bob", "ann", "hello");
    EXPECT_GT(descriptors(), before);
    // Pumping the event loop for up to 10000 lets the held files be given back without any further
    // entry.
    EXPECT_TRUE(quorix::testing::PumpUntil([&] { return descriptors() == before; }, 10000));
    log_.protocol("two", true);
    // Giving a file back does not truncate it: the next entry is appended after "one".
    EXPECT_TRUE(Matches(LogText("$server$.log"), kStamp + "one\r\n" + kStamp + "two\r\n"));
}

}  // namespace
