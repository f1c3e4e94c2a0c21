// The program's command line.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/core/command_line.h"

namespace quorix::client {
namespace {

CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quorix");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OwnOptionsAnywhere) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    const CommandLine line = Parse({"-host", "10.0.0.1", "--dir", d.c_str(), "-port", "2100", "-nick", "Bob"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.programDir, dir.path());
    EXPECT_EQ(line.host, "10.0.0.1");
    EXPECT_EQ(line.port, 2100);
    EXPECT_EQ(line.nick, "Bob");
    EXPECT_FALSE(line.upgrade);
}

// Arguments are the system's UTF-8; the client keeps and sends 1251.
TEST(CommandLine, CyrillicNickAndHostBecome1251) {
    const CommandLine line = Parse({"-nick", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "-host", "\xD1\x85\xD0\xBE\xD1\x81\xD1\x82"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.nick, "\xC0\xED\xED\xE0");  // Анна
    EXPECT_EQ(line.host, "\xF5\xEE\xF1\xF2");  // хост
}

TEST(CommandLine, UpgradeIsExactAndCaseSensitive) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    EXPECT_TRUE(Parse({"--dir", d.c_str(), "/upgrade"}).upgrade);
    EXPECT_FALSE(Parse({"--dir", d.c_str(), "/UPGRADE"}).upgrade);
    EXPECT_FALSE(Parse({"--dir", d.c_str(), "x", "/upgrade"}).upgrade);
}

TEST(CommandLine, PFolderMustExist) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    const CommandLine good = Parse({"--dir", d.c_str(), "-p", d.c_str()});
    EXPECT_EQ(CheckPFolder(good), "");
    EXPECT_EQ(PFolderText(good), d + "/");
    const CommandLine bad = Parse({"--dir", d.c_str(), "-P", "/no/such/folder"});
    EXPECT_EQ(CheckPFolder(bad),
              "Error #0018: Wrong path in -P command line parameter.\n\"/no/such/folder\" not found");
    EXPECT_NE(CheckPFolder(Parse({"--dir", d.c_str(), "-P"})), "");
}

TEST(CommandLine, BadValuesAreUsageErrors) {
    EXPECT_FALSE(Parse({"-port", "http"}).error.empty());
    EXPECT_FALSE(Parse({"-host"}).error.empty());
}

}  // namespace
}  // namespace quorix::client
