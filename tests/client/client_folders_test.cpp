// The client's language folder: the one [dirs] names, else the program
// folder's language/, else (when the program folder has none) the
// installed files.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/core/client_folders.h"

namespace quorix::client {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The cases follow the lookup order: a folder named in [dirs] wins; otherwise the program folder's
// own language folder; otherwise language/client under the installed data if that exists;
// otherwise the program folder's language path, even though nothing exists there. Example: "fresh
// folder, build tree" passes no installed data and gets fresh/language.
TEST(ClientFolders, LanguageFromTheInstalledFilesOnlyWhenNoneOfItsOwn) {
    TempDir root;
    const fs::path fresh = root.path() / "fresh", withOwn = root.path() / "own",
                   installed = root.path() / "share", named = root.path() / "named";
    fs::create_directories(fresh);
    fs::create_directories(withOwn / "language");
    fs::create_directories(installed / "language" / "client");

    const struct {
        const char* what;
        fs::path programDir;
        std::string dirsLanguage;
        fs::path installedData;
        fs::path expected;
    } cases[] = {
        {"fresh folder, installed", fresh, "", installed, installed / "language" / "client"},
        {"fresh folder, build tree", fresh, "", {}, fresh / "language"},
        {"own language folder", withOwn, "", installed, withOwn / "language"},
        {"named in [dirs]", fresh, named.string(), installed, named},
        {"installed without client files", fresh, "", root.path() / "nothing", fresh / "language"},
    };
    for (const auto& c : cases) {
        Folders dirs;
        dirs.language = c.dirsLanguage;
        EXPECT_EQ(ResolveFolders(c.programDir, dirs, c.installedData).language, c.expected) << c.what;
    }
}

TEST(ClientFolders, ShippedFilesOfAnInstalledOrABuildTreeProgram) {
    TempDir root;
    const fs::path prefix = root.path() / "usr", build = root.path() / "build", source = root.path() / "src";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "quorix");
    fs::create_directories(build / "bin");
    const struct {
        const char* what;
        fs::path executable;
        fs::path expected;
    } cases[] = {
        {"installed", prefix / "bin" / "quorix", prefix / "share" / "quorix"},
        {"build tree", build / "bin" / "quorix", source},
        {"copied elsewhere", root.path() / "elsewhere" / "quorix", {}},
        {"build tree's test programs", build / "tests" / "test_client", {}},
    };
    // An executable in prefix/bin whose prefix has share/quorix gets that folder; one in the build
    // tree's bin gets the source folder; anything else, including test programs under build/tests,
    // gets an empty path.
    for (const auto& c : cases) EXPECT_EQ(ShippedDataFolderOf(c.executable, build / "bin", source), c.expected) << c.what;
    // The source tree holds the files in the installed layout.
    EXPECT_TRUE(fs::exists(fs::path(QUORIX_SOURCE_DIR) / "language" / "client" / "english.ini"));
}

}  // namespace
}  // namespace quorix::client
