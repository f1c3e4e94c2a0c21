// The program's command line.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "client/core/command_line.h"

namespace quorix::client {
namespace {

CommandLine Parse(std::vector<const char*> args) {
    // The program name goes in first as argv[0], as the system passes it; the vector outlives the
    // call, so args.data() stays valid.
    args.insert(args.begin(), "quorix");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OwnOptionsAnywhere) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    // The program's own options come in any order, and single-dash and double-dash spellings are
    // mixed freely.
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
    // Each argument is four letters in eight UTF-8 bytes, and each is expected back as four bytes,
    // one per letter.
    const CommandLine line = Parse({"-nick", "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0", "-host", "\xD1\x85\xD0\xBE\xD1\x81\xD1\x82"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.nick, "\xC0\xED\xED\xE0");  // Анна
    EXPECT_EQ(line.host, "\xF5\xEE\xF1\xF2");  // хост
}

TEST(CommandLine, UpgradeIsExactAndCaseSensitive) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    // Only the exact lowercase spelling counts, and it does not count when a plain argument comes
    // before it.
    EXPECT_TRUE(Parse({"--dir", d.c_str(), "/upgrade"}).upgrade);
    EXPECT_FALSE(Parse({"--dir", d.c_str(), "/UPGRADE"}).upgrade);
    EXPECT_FALSE(Parse({"--dir", d.c_str(), "x", "/upgrade"}).upgrade);
}

TEST(CommandLine, PFolderMustExist) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    // Both "-p" and "-P" take the folder, and PFolderText gives it back with a trailing "/". A
    // "-P" with no value still gives a non-empty error from CheckPFolder.
    const CommandLine good = Parse({"--dir", d.c_str(), "-p", d.c_str()});
    EXPECT_EQ(CheckPFolder(good), "");
    EXPECT_EQ(PFolderText(good), d + "/");
    const CommandLine bad = Parse({"--dir", d.c_str(), "-P", "/no/such/folder"});
    EXPECT_EQ(CheckPFolder(bad),
              "Error #0018: Wrong path in -P command line parameter.\n\"/no/such/folder\" not found");
    EXPECT_NE(CheckPFolder(Parse({"--dir", d.c_str(), "-P"})), "");
}

TEST(CommandLine, BadValuesAreUsageErrors) {
    // A port that is not a number, and "-host" with no value, both set an error.
    EXPECT_FALSE(Parse({"-port", "http"}).error.empty());
    EXPECT_FALSE(Parse({"-host"}).error.empty());
}

}  // namespace
}  // namespace quorix::client

namespace quorix::client {
namespace {

// Standard options stop the parse; an unknown option is a one-line error
// naming it, while toolkit options with their values pass through.
TEST(CommandLine, StandardAndUnknownOptions) {
    test::TempDir dir;
    const std::string d = dir.path().string();
    struct Case {
        std::vector<const char*> args;
        bool help, version;
        std::string error;
    };
    // "-h" before "--bogus" stops the parse, so the unknown option is never reported. Toolkit
    // options consume their values ("offscreen", "fusion"), and "-P" takes "-folder-with-dash" as
    // its value even though it starts with a dash.
    const std::vector<Case> cases = {
        {{"--help"}, true, false, ""},
        {{"-h", "--bogus"}, true, false, ""},
        {{"--version"}, false, true, ""},
        {{"-V"}, false, true, ""},
        {{"--bogus"}, false, false, "quorix: unknown option '--bogus' (try quorix --help)"},
        {{"--dir", d.c_str(), "-x"}, false, false, "quorix: unknown option '-x' (try quorix --help)"},
        {{"--dir", d.c_str(), "/upgrade", "-q"}, false, false, "quorix: unknown option '-q' (try quorix --help)"},
        {{"--dir", d.c_str(), "-platform", "offscreen", "-reverse", "--style", "fusion"}, false, false, ""},
        {{"--dir", d.c_str(), "-P", "-folder-with-dash"}, false, false, ""},
        {{"--dir"}, false, false, "quorix: --dir needs a value (try quorix --help)"},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        // The first argument labels the case in any failure message.
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(CommandLine, HelpExplainsEveryOptionWithinEightyColumns) {
    const std::string help = HelpText("quorix");
    EXPECT_TRUE(help.starts_with("Usage: quorix [OPTION]..."));
    // Each option must appear after a space, so a mention inside another word does not count.
    for (const char* option : {"--dir", "-host", "-port", "-nick", "--headless", "--help", "--version",
                               "/upgrade", "-P FOLDER"})
        EXPECT_NE(help.find(std::string(" ") + option), std::string::npos) << option;
    std::size_t start = 0;
    // Measures each line between newline characters and requires at most 80 bytes.
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
}  // namespace quorix::client
