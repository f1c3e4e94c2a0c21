// The installed data folder is found from where the program lies: beside a
// bin folder only, and only when the package put it there.

#include <gtest/gtest.h>

#include <fstream>

#include "common/installed_data.h"
#include "common/temp_folder.h"

namespace quorix::testing {
namespace {

namespace fs = std::filesystem;

TEST(InstalledData, FoundBesideTheBinFolderOnly) {
    TempFolder root;
    fs::create_directories(root / "usr/share/quorix");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "opt/bin");
    std::ofstream(root / "opt/share") << "a file, not a folder";

    const struct {
        const char* executable;
        const char* expected;  // relative to root, "" for none
    } cases[] = {
        {"usr/bin/quorix", "usr/share/quorix"},
        {"usr/bin/quorix-server", "usr/share/quorix"},
        {"build/bin/quorix", ""},      // the build tree has no share folder
        {"usr/share/quorix/x", ""},    // not in a bin folder
        {"opt/bin/quorix", ""},        // share is no folder
    };
    for (const auto& c : cases) {
        const fs::path expected = *c.expected ? root.path() / c.expected : fs::path();
        EXPECT_EQ(InstalledDataFolderOf(root.path() / c.executable), expected) << c.executable;
    }
}

TEST(InstalledData, NoneForATestProgram) {
    // Test programs lie in the build tree's tests folder.
    EXPECT_EQ(InstalledDataFolder(), fs::path());
}

}  // namespace
}  // namespace quorix::testing
