/*
 * Checks the file helpers against a real temporary folder. WriteFileAtomically must replace
 * content byte for byte, make missing folders and keep the old file's permission bits, and on
 * failure leave the old content with no temporary beside it. ReadWholeFile must tell a missing
 * file from an empty one, and AppendLine ends each line with CR LF but makes no folders. Leftover
 * temporaries are caught by counting folder entries.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const fs::path& folder) {
    // Counts files and folders alike, so a stray temporary shows up as one extra entry.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporary) {
    testing::TempFolder temp;
    const auto file = temp / "data/users.dat";  // missing folder is made
    ASSERT_TRUE(WriteFileAtomically(file, "first"));
    // The explicit length 5 keeps the zero byte; the C-string constructor would stop at it.
    ASSERT_TRUE(WriteFileAtomically(file, std::string("\xC0\0\xFF\r\n", 5)));
    EXPECT_EQ(ReadWholeFile(file), std::string("\xC0\0\xFF\r\n", 5));
    EXPECT_EQ(EntriesIn(file.parent_path()), 1u);
}

TEST(AtomicFile, KeepsPermissionsOfReplacedFile) {
    testing::TempFolder temp;
    const auto file = temp / "ops.dat";
    ASSERT_TRUE(WriteFileAtomically(file, "a"));
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomically(file, "b"));
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailedRenameRemovesTemporary) {
    testing::TempFolder temp;
    const auto target = temp / "busy";
    fs::create_directory(target);
    fs::create_directory(target / "inside");  // a non-empty folder cannot be renamed over
    EXPECT_FALSE(WriteFileAtomically(target, "x"));
    // Only busy remains: the temporary written before the rename has been removed.
    EXPECT_EQ(EntriesIn(temp.path()), 1u);
}

TEST(AtomicFile, ReadOnlyFolderKeepsOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testing::TempFolder temp;
    const auto file = temp / "channels.dat";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    ::chmod(temp.path().c_str(), 0500);
    EXPECT_FALSE(WriteFileAtomically(file, "new"));
    ::chmod(temp.path().c_str(), 0700);
    EXPECT_EQ(ReadWholeFile(file), "old");
    EXPECT_EQ(EntriesIn(temp.path()), 1u);
}

TEST(AtomicFile, ReadWholeFileFailsOnMissingFileOrFolder) {
    testing::TempFolder temp;
    EXPECT_EQ(ReadWholeFile(temp / "missing"), std::nullopt);
    EXPECT_EQ(ReadWholeFile(temp.path()), std::nullopt);
    ASSERT_TRUE(WriteFileAtomically(temp / "empty", ""));
    // An empty file reads as an empty string, not as nullopt.
    EXPECT_EQ(ReadWholeFile(temp / "empty"), "");
}

TEST(AppendLine, AppendsWithCrLfAndCreatesFile) {
    testing::TempFolder temp;
    const auto file = temp / "$server$.log";
    ASSERT_TRUE(AppendLine(file, "[13.12.2026 5:22:10] one"));
    // An empty line still adds CR LF, and high bytes are written unchanged.
    ASSERT_TRUE(AppendLine(file, ""));
    ASSERT_TRUE(AppendLine(file, "\xF2\xF0\xE8"));
    EXPECT_EQ(ReadWholeFile(file), "[13.12.2026 5:22:10] one\r\n\r\n\xF2\xF0\xE8\r\n");
}

TEST(AppendLine, MissingFolderIsAFailure) {
    testing::TempFolder temp;
    EXPECT_FALSE(AppendLine(temp / "logs/chan.log", "x"));
    // Unlike WriteFileAtomically, AppendLine makes no folders.
    EXPECT_FALSE(fs::exists(temp / "logs"));
}

}  // namespace
}  // namespace quorix
