/*
 * Tests the console's system-variable commands against a ServerSettings value from Sample: reading
 * a '$'-prefixed name in any letter case, setting one, listing all, and saving then loading the
 * settings as an ini file. Setting changes only the port: every other known name answers with its
 * current value and stays unchanged. Values Sample leaves alone come from ServerSettings'
 * defaults: port 2004, autostart NO, and logserver and logprivates YES.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/core/server_settings.h"
#include "server/admin/system_variables.h"

namespace fs = std::filesystem;
using namespace quorix::server;

namespace {

// Each text field is distinct and logchannels is off, so every text and YES/NO in an answer can be
// traced to one field.
ServerSettings Sample() {
    ServerSettings s;
    s.name = "Main chat";
    s.admin = "Root";
    s.email = "root@example.org";
    s.url = "http://example.org";
    s.logchannels = false;
    return s;
}

struct Case {
    std::string arg;
    std::string answer;
};

// Names need the leading '$'; an unknown name, an empty one or one without '$' is quoted back in
// the unknown-variable error.
TEST(SystemVariables, GetVariable) {
    const ServerSettings s = Sample();
    const std::vector<Case> cases = {
        {"$PORT", "2004"},
        {"$port", "2004"},
        {"$AutoStart", "NO"},
        {"$NAME", "Main chat"},
        {"$admin", "Root"},
        {"$EMAIL", "root@example.org"},
        {"$URL", "http://example.org"},
        {"$logserver", "YES"},
        {"$LOGCHANNELS", "NO"},
        {"$LOGPRIVATES", "YES"},
        {"$foo", "Error #0007: Unknown variable \"$foo\""},
        {"", "Error #0007: Unknown variable \"\""},
        {"PORT", "Error #0007: Unknown variable \"PORT\""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetVariable(s, c.arg), c.answer) << c.arg;
}

TEST(SystemVariables, SetVariable) {
    // "$port=2010" answers OK and a known non-port name answers its current value. A port that is
    // text, empty, lacks '=' or is beyond int range is quoted back as not a valid integer.
    const std::vector<Case> cases = {
        {"$port=2010", "OK"},
        {"$NAME=x", "Main chat"},
        {"$logserver=NO", "YES"},
        {"$FOO=1", "Error #0007: Unknown variable \"$FOO\""},
        {"$foo=1", "Error #0007: Unknown variable \"$foo\""},
        {"$PORT=abc", "'abc' is not a valid integer value"},
        {"$PORT=", "'' is not a valid integer value"},
        {"$PORT", "'' is not a valid integer value"},
        {"$PORT=99999999999", "'99999999999' is not a valid integer value"},
    };
    // Each case gets a fresh Sample, and the port must be 2010 only when the answer was OK.
    for (const Case& c : cases) {
        ServerSettings s = Sample();
        EXPECT_EQ(SetVariable(s, c.arg), c.answer) << c.arg;
        EXPECT_EQ(s.name, "Main chat");
        EXPECT_TRUE(s.logserver);
        EXPECT_EQ(s.port, c.answer == "OK" ? 2010 : 2004) << c.arg;
    }
}

TEST(SystemVariables, SetPortThenGet) {
    ServerSettings s = Sample();
    ASSERT_EQ(SetVariable(s, "$port=2010"), "OK");
    EXPECT_EQ(GetVariable(s, "$PORT"), "2010");
}

// Labels are right-aligned and names padded so the dashes line up. Lines are joined by CRLF, with
// a blank line after the title and no line break at the end.
TEST(SystemVariables, ListVariables) {
    const std::string expected =
        "List of Quorix Server system variables:\r\n"
        "\r\n                  TCP port ($port)        - 2004"
        "\r\nAutostart server after run ($autostart)   - NO"
        "\r\n               Server name ($name)        - Main chat"
        "\r\n             Administrator ($admin)       - Root"
        "\r\n                    E-Mail ($email)       - root@example.org"
        "\r\n                       WWW ($url)         - http://example.org"
        "\r\n  Save connection protocol ($logserver)   - YES"
        "\r\n        Save channels logs ($logchannels) - NO"
        "\r\n        Save privates logs ($logprivates) - YES";
    EXPECT_EQ(ListVariables(Sample()), expected);
}

// A round trip through a temporary folder brings the saved port 2010 and name back into a default
// settings value. Writing under a path whose parent is a plain file fails with a message beginning
// "Cannot write file ".
TEST(SystemVariables, StoreAndLoadConfig) {
    const fs::path dir = fs::temp_directory_path() / "quorix_variables_config";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path ini = dir / "server.ini";
    ServerSettings s = Sample();
    ASSERT_EQ(SetVariable(s, "$PORT=2010"), "OK");
    EXPECT_EQ(StoreConfig(ini, s), "Configuration saved");
    ServerSettings loaded;
    EXPECT_EQ(LoadConfig(ini, loaded), "Configuration loaded");
    EXPECT_EQ(loaded.port, 2010);
    EXPECT_EQ(loaded.name, "Main chat");
    std::ofstream(dir / "blocker") << "a file, not a folder";
    // rfind with position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(StoreConfig(dir / "blocker" / "server.ini", s).rfind("Cannot write file ", 0), 0u);
    fs::remove_all(dir);
}

}  // namespace
