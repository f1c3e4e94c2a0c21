// Log files held open between entries must still behave as files written
// by name: moved or deleted ones are started afresh once the hold is over,
// the count of held descriptors has a cap, and a failed write keeps nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/atomic_file.h"
#include "server/core/open_log_files.h"

namespace fs = std::filesystem;
using quorix::ReadWholeFile;
using quorix::server::OpenLogFiles;

namespace {

OpenLogFiles::Clock::time_point fakeNow{};
OpenLogFiles::Clock::time_point FakeNow() { return fakeNow; }

class OpenLogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quorix_open_logs_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fakeNow = OpenLogFiles::Clock::time_point{} + std::chrono::hours(1);
        files_.SetClockForTest(&FakeNow);
    }
    void TearDown() override {
        files_.CloseAll();
        fs::remove_all(folder_);
    }
    static std::string Text(const fs::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

    fs::path folder_;
    OpenLogFiles files_;
};

TEST_F(OpenLogFilesTest, AFileMovedOrDeletedIsWrittenByNameOnceTheHoldIsOver) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& log, const fs::path& moved);
        std::string movedAfter;  // what the moved file holds at the end ("<missing>": deleted)
    };
    const Case cases[] = {
        {"renamed", [](const fs::path& log, const fs::path& moved) { fs::rename(log, moved); },
         "one\r\ntwo\r\n"},
        {"deleted", [](const fs::path& log, const fs::path&) { fs::remove(log); }, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = folder_ / (std::string(c.what) + ".log");
        const fs::path moved = folder_ / (std::string(c.what) + ".old");
        ASSERT_TRUE(files_.Append(log.native(), "one"));
        EXPECT_TRUE(files_.IsOpen(log.native()));
        c.change(log, moved);
        // Within the hold the entry follows the descriptor ...
        fakeNow += OpenLogFiles::kKeepOpenFor / 2;
        ASSERT_TRUE(files_.Append(log.native(), "two"));
        // ... after it the name again.
        fakeNow += OpenLogFiles::kKeepOpenFor;
        EXPECT_FALSE(files_.IsOpen(log.native()));
        ASSERT_TRUE(files_.Append(log.native(), "three"));
        EXPECT_EQ(Text(log), "three\r\n");
        EXPECT_EQ(Text(moved), c.movedAfter);
    }
}

TEST_F(OpenLogFilesTest, HeldDescriptorsHaveACapAndEveryEntryIsWritten) {
    const std::size_t files = OpenLogFiles::kMostOpen * 2 + 3;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < files; ++i) {
            ASSERT_TRUE(files_.Append((folder_ / (std::to_string(i) + ".log")).native(), "line"));
            ASSERT_LE(files_.OpenCount(), OpenLogFiles::kMostOpen);
        }
    for (std::size_t i = 0; i < files; ++i) EXPECT_EQ(Text(folder_ / (std::to_string(i) + ".log")), "line\r\nline\r\n");
}

TEST_F(OpenLogFilesTest, FailuresAreReportedAndNothingIsHeld) {
    EXPECT_FALSE(files_.Append((folder_ / "no such folder" / "a.log").native(), "x"));
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(files_.Append("/dev/full", "x"));  // opens, cannot write
    }
    EXPECT_EQ(files_.OpenCount(), 0u);
    EXPECT_TRUE(files_.Append((folder_ / "a.log").native(), "x"));
    EXPECT_EQ(files_.OpenCount(), 1u);
}

}  // namespace
