// Text from clients in logs and on the terminal: control bytes are shown
// escaped, so a client can neither forge a log line nor steer the terminal
// of a headless server.

#include "chat_fixture.h"

#include "common/atomic_file.h"
#include "protocol/server_messages.h"
#include "server/core/server_log.h"

namespace quorix::testing {
namespace {

// The text a client sends to forge a line and clear the terminal.
const std::string kForgery = "x\r\n[forged] Server STOPPED\x1b[2J\x1b" "c\x98";

bool HasRawControl(const std::string& text, bool lineBreaksAllowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (lineBreaksAllowed && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == 0x98) return true;
    }
    return false;
}

// Lines of a log file as its reader sees them.
std::vector<std::string> FileLines(const std::filesystem::path& file) {
    const std::string text = ReadWholeFile(file).value_or("");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t eol; (eol = text.find("\r\n", start)) != std::string::npos; start = eol + 2)
        lines.push_back(text.substr(start, eol - start));
    return lines;
}

TEST(ShownSafelyTest, EscapesEveryControlByteAndKeepsTheRest) {
    static const char kControls[] = "nul\0esc\x1b del\x7f c1\x98";
    struct Case {
        std::string in;
        bool keepLineBreaks;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"plain \xC0\xFF text", false, "plain \xC0\xFF text"},
        {"a\r\nb", false, "a\\x0D\\x0Ab"},
        {"a\r\nb", true, "a\r\nb"},
        {"lone\rCR lone\nLF", true, "lone\\x0DCR lone\\x0ALF"},
        {std::string(kControls, sizeof kControls - 1), false, "nul\\x00esc\\x1B del\\x7F c1\\x98"},
    };
    for (const Case& k : cases) EXPECT_EQ(server::ShownSafely(k.in, k.keepLineBreaks), k.out) << k.out;
}

using LogInjectionTest = ChatServerTest;

TEST_F(LogInjectionTest, ARequestCannotForgeALogLineNorSteerTheTerminal) {
    auto c = LoggedIn("mallory");
    c->Send(protocol::BuildWhois(kForgery));
    ASSERT_FALSE(c->NextWithCode(10).empty());  // unknown user
    ASSERT_EQ(LogLinesWith("send WHOIS request about user"), 1);
    for (const std::string& line : logLines) {
        // Texts the server writes over several lines keep their breaks; the
        // request's line has none of its own.
        EXPECT_FALSE(HasRawControl(line, true)) << line;
        if (line.find("WHOIS request") != std::string::npos) EXPECT_FALSE(HasRawControl(line, false)) << line;
    }
    for (const std::string& line : FileLines(engine().log().LogsFolder() / "$server$.log")) {
        EXPECT_FALSE(line.starts_with("[forged]")) << "forged line in the log file";
        EXPECT_FALSE(HasRawControl(line, false)) << line;
    }
}

TEST_F(LogInjectionTest, AChatMessageCannotForgeAChannelLogLine) {
    auto c = LoggedIn("mallory");
    protocol::JoinRequest join;
    join.channel = "lobby";
    c->Send(protocol::BuildJoin(join));
    ASSERT_FALSE(c->NextWithCode(21).empty());
    c->Send(protocol::BuildMsg("lobby", kForgery));
    ASSERT_FALSE(c->NextWithCode(18).empty());
    const std::vector<std::string> lines = FileLines(engine().log().ChannelLogFile("lobby"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("mallory> x\\x0D\\x0A[forged] Server STOPPED\\x1B[2J"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace quorix::testing
