// Telnet administration: banner, password rules, chunk rules, commands and
// their log lines, IAC doubling, idle time-out, one session at a time; and
// real telnet client programs driving the port.

#include "admin_fixture.h"

#include "common/date_time.h"
#include "common/secrets.h"
#include "protocol/server_messages.h"
#include "server/admin/console/help_texts.h"
#include "server/admin/telnet/telnet_input_filter.h"
#include "server/admin/telnet/telnet_texts.h"
#include "server/core/abuse_limits.h"

#include <QProcess>

#include <fstream>

namespace quorix::testing {
namespace {

// Exactly what a new connection receives before it sends anything.
const char kBanner[] = "Welcome to Quorix Server telnet administration utility\r\n\r\nEnter password: ";
const char kAddress[] = "127.0.0.1";

class TelnetTest : public AdminServerTest {
protected:
    // The password is stored hashed. With attempts=3 the third wrong password closes the session,
    // and timeoutclose=1 lets the idle timer close it.
    std::string IniTail() const override {
        return "[options]\r\nautostart=1\r\nremoteadm=1\r\npassword=" + secrets::HashPassword("secret") +
               "\r\nattempts=3\r\ntimeoutclose=1\r\ntimeout=10\r\n"
               "[server]\r\nname=Test\r\nadmin=Boss\r\nemail=boss@example.org\r\nurl=www.example.org\r\n";
    }
    server::TelnetAdmin& telnet() { return admin().telnet(); }
    // The banner stays in received(), so a test can compare it or drop it with TakeReceived.
    std::unique_ptr<RawTelnet> Open() {
        auto client = std::make_unique<RawTelnet>(telnet(), rport());
        EXPECT_TRUE(client->WaitFor("Enter password: "));
        return client;
    }
    // Typed one key at a time, as a telnet client in character mode sends.
    static void Type(RawTelnet& client, std::string_view text) {
        for (char c : text) client.Send(std::string(1, c));
    }
    // Logs in with the password typed key by key and clears what was received, so the test sees
    // only what follows the first prompt.
    std::unique_ptr<RawTelnet> LoggedIn() {
        auto client = Open();
        Type(*client, "secret");
        client->Send("\r\n");
        EXPECT_TRUE(client->WaitFor("Good luck!\r\n\r\n>"));
        client->TakeReceived();
        return client;
    }
    // The expected text after a correct password. "Connected users - 1" counts only the user that
    // ULIST names "Server"; the telnet session adds no user.
    std::string Greeting() {
        const std::string rule(55, '=');
        return "Welcome to -=Quorix=- Server\r\nVersion 2.1.0.0 from 16.01.2006\r\n" + rule +
               "\r\nServer name - " + engine().settings().name + ", started at " +
               datetime::FormatDateTime(engine().stats.serverStartTime) +
               "\r\nAdministrator - Boss\r\nE-Mail: boss@example.org WWW: www.example.org\r\n" + rule +
               "\r\nConnected users - 1, channels - 0\r\n\r\nFor help type \"HELP\" and hit <Enter>\r\nGood luck!\r\n";
    }
    // Scans the whole log from its start. The tests use it to prove that typed passwords are never
    // written there.
    bool LogMentions(const std::string& text) const {
        for (const LogLine& line : Since(0))
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TelnetTest, ConnectSendsBannerAndPrompt) {
    ASSERT_TRUE(telnet().listening());
    EXPECT_EQ(telnet().listeningPort(), rport());
    auto client = Open();
    EXPECT_EQ(client->received(), kBanner);
    EXPECT_TRUE(LogHas("<Open remote Telnet session from IP 127.0.0.1>"));
    EXPECT_FALSE(telnet().authenticated());
}

TEST_F(TelnetTest, CorrectPasswordGivesGreetingAndPrompt) {
    auto client = Open();
    client->TakeReceived();
    Type(*client, "secret");
    EXPECT_EQ(client->received(), "");  // the password never echoes
    client->Send("\r\n");
    ASSERT_TRUE(client->WaitFor("Good luck!\r\n\r\n>"));
    // The password's characters are never echoed, but Enter brings CR LF twice before the
    // greeting, and CR LF plus the prompt follow it.
    EXPECT_EQ(client->received(), "\r\n\r\n" + Greeting() + "\r\n>");
    EXPECT_TRUE(telnet().authenticated());
    EXPECT_TRUE(LogHas("<Password correct>"));
    EXPECT_FALSE(LogMentions("secret"));
}

// A setting holding the password unhashed still matches, and a bare CR is enough to end the line.
TEST_F(TelnetTest, OlderPlainPasswordIsAccepted) {
    engine().settings().password = "plain";
    auto client = Open();
    Type(*client, "plain");
    client->Send("\r");
    EXPECT_TRUE(client->WaitFor("Good luck!"));
}

// With attempts=3, each wrong password is logged with its number but gets no reply. After the
// third come the "attempts is empty" line and the close.
TEST_F(TelnetTest, WrongPasswordsAreCountedAndCloseTheSession) {
    auto client = Open();
    client->TakeReceived();
    for (const char* attempt : {"guess1", "Secret", "secret "}) {
        Type(*client, attempt);
        client->Send("\r\n");
    }
    // Each is checked in turn once the wait after the one before is over.
    EXPECT_TRUE(client->ClosedByServer(15000));
    EXPECT_EQ(client->received(), "");  // no reply to a wrong password
    const std::vector<LogLine> lines = Since(0);
    std::vector<std::string> telnetLines;
    for (const LogLine& l : lines)
        if (l.text.starts_with("<")) telnetLines.push_back(l.text);
    EXPECT_EQ(telnetLines, (std::vector<std::string>{
                               "<Open remote Telnet session from IP 127.0.0.1>",
                               "<Password wrong. Attempt #1>",
                               "<Password wrong. Attempt #2>",
                               "<Password wrong. Attempt #3>",
                               "<Password attempts is empty>",
                               "<Close remote Telnet session from IP 127.0.0.1>",
                           }));
    EXPECT_FALSE(LogMentions("guess1"));
    EXPECT_FALSE(LogMentions("Secret"));
}

// With no password set, every line typed is wrong, so three tries close the session.
TEST_F(TelnetTest, EmptyPasswordRefusesEverybody) {
    engine().settings().password.clear();
    auto client = Open();
    for (int i = 0; i < 3; ++i) {
        Type(*client, "x");
        client->Send("\r\n");
    }
    EXPECT_TRUE(client->ClosedByServer(15000));
    EXPECT_TRUE(LogHas("<Password attempts is empty>"));
}

// Before login, both BS and DEL remove the last character of the buffer, and neither is echoed.
TEST_F(TelnetTest, BackspaceBeforeLoginEditsSilently) {
    auto client = Open();
    client->TakeReceived();
    Type(*client, "secrex");
    client->Send("\b");
    EXPECT_EQ(telnet().lineBuffer(), "secre");
    client->Send("\x7f");  // what most terminals send for the backspace key
    Type(*client, "et");
    EXPECT_EQ(client->received(), "");
    client->Send("\r\n");
    EXPECT_TRUE(client->WaitFor("Good luck!"));
}

TEST_F(TelnetTest, LinesAreCutTheSameWhateverTheSegments) {
    // A whole line with its CR LF in one segment is a line.
    {
        auto client = Open();
        client->Send("secret\r\n");
        EXPECT_TRUE(client->WaitFor("Good luck!\r\n\r\n>"));
        client->TakeReceived();
        // Each line gets its own echo, answer, blank line and prompt, so two lines in one segment
        // give the pattern twice.
        client->Send("VERSERV\r\nVERSERV\r\n");  // two lines in one segment: two answers
        const std::string one = "VERSERV\r\n" + std::string(protocol::kServerVersionText) + "\r\n\r\n>";
        EXPECT_TRUE(client->WaitFor(one + one)) << client->received();
        client->Send("EXIT\r\n");
        EXPECT_TRUE(client->ClosedByServer());
    }
    // A line cut anywhere, even between CR and LF, is the same line.
    auto client = Open();
    // The LF arriving alone after the CR completes the same line and is not read as a second,
    // empty password: the count stays 0 and the buffer is empty.
    for (std::string_view piece : {"sec", "ret\r", "\n"}) client->Send(piece);
    EXPECT_TRUE(client->WaitFor("Good luck!\r\n\r\n>"));
    EXPECT_EQ(telnet().wrongPasswords(), 0);
    EXPECT_EQ(telnet().lineBuffer(), "");
    client->Send("\r\n");  // an empty line does nothing
    EXPECT_EQ(telnet().lineBuffer(), "");
}

TEST_F(TelnetTest, ASessionThatDoesNotAuthenticateInTimeIsClosed) {
    // Shortens only the time allowed to log in. After the close it is restored so the next session
    // is not cut off too.
    telnet().SetLoginTime(std::chrono::milliseconds(100));
    auto client = Open();
    EXPECT_TRUE(client->ClosedByServer(5000));
    EXPECT_TRUE(LogHas("<[127.0.0.1] Password not given in time>"));
    // The port is free for the next session.
    telnet().SetLoginTime(std::chrono::minutes(1));
    auto next = Open();
    next->SendLine("secret");
    EXPECT_TRUE(next->WaitFor("Good luck!"));
}

// After a wrong password the next check from the address waits. What the
// administrator types meanwhile is checked when the wait ends: typing early
// is never a wrong password and never makes the wait longer, so the right
// password always gets in, in the same session or a new one.
TEST_F(TelnetTest, APasswordTypedDuringTheWaitIsCheckedWhenTheWaitEnds) {
    // wrong is the final wrong-password count of the session. The new-session case ends at 0, so
    // the count does not carry over to a new session.
    const struct {
        const char* name;
        bool newSession;
        std::vector<const char*> typed;  // at once after the wrong one
        int wrong;                       // wrong passwords in the end
    } cases[] = {
        {"right one a moment later", false, {"secret"}, 1},
        {"right one in a new session", true, {"secret"}, 0},
        {"another wrong one, then the right one", false, {"guess2", "secret"}, 2},
    };
    for (const auto& k : cases) {
        auto client = Open();
        client->SendLine("guess1");
        // Waits until the first guess is counted, so whatever is sent next arrives during the
        // wait.
        ASSERT_TRUE(PumpUntil([&] { return telnet().wrongPasswords() == 1; })) << k.name;
        if (k.newSession) {
            client.reset();
            // Only one session is allowed at a time, so the old one must be gone before Open can
            // get a banner.
            ASSERT_TRUE(PumpUntil([&] { return !telnet().sessionOpen(); })) << k.name;
            client = Open();
        }
        const std::size_t mark = Mark();
        for (const char* line : k.typed) client->SendLine(line);
        EXPECT_TRUE(client->WaitFor("Good luck!\r\n\r\n>", 15000)) << k.name;
        EXPECT_TRUE(telnet().authenticated()) << k.name;
        EXPECT_EQ(telnet().wrongPasswords(), k.wrong) << k.name;
        int wrongLines = 0;
        for (const LogLine& line : Since(mark)) wrongLines += line.text.starts_with("<Password wrong.") ? 1 : 0;
        // In the same session the guess1 line was logged before the mark, so one fewer wrong line
        // follows it: for "guess2, secret", 2 - 1 = 1.
        EXPECT_EQ(wrongLines, k.wrong - (k.newSession ? 0 : 1)) << k.name;
        EXPECT_TRUE(LogHas("<Password correct>")) << k.name;
        client->SendLine("EXIT");
        // The next case needs the port free for a new session.
        ASSERT_TRUE(PumpUntil([&] { return !telnet().sessionOpen(); })) << k.name;
    }
}

// A command typed after the right password, while the password still
// waits for its check, runs once the session is in.
TEST_F(TelnetTest, ACommandTypedBehindAWaitingPasswordRunsAfterIt) {
    auto client = Open();
    client->SendLine("guess");
    // The password and the command then both arrive while the check of "guess" is still waiting.
    ASSERT_TRUE(PumpUntil([&] { return telnet().wrongPasswords() == 1; }));
    client->SendLine("secret");
    client->SendLine("VERSERV");
    EXPECT_TRUE(client->WaitFor("Good luck!\r\n\r\n>", 15000));
    EXPECT_TRUE(client->WaitFor("Quorix Server. Version 2.1.0.0 from 16.01.2006\r\n\r\n>", 15000));
}

// The buffer keeps at most 4096 bytes, 3000 a's plus 1096 b's, and drops the rest. The cut line
// still counts as one wrong password when Enter comes.
TEST_F(TelnetTest, LineBufferHasALimit) {
    auto client = Open();
    client->Send(std::string(3000, 'a'));
    client->Send(std::string(3000, 'b'));
    EXPECT_EQ(telnet().lineBuffer(), std::string(3000, 'a') + std::string(1096, 'b'));
    client->Send("\r\n");
    EXPECT_EQ(telnet().wrongPasswords(), 1);
}

TEST_F(TelnetTest, OptionNegotiationFromClientsIsIgnored) {
    auto client = Open();
    // IAC DO sequences are dropped without touching the line buffer or getting a reply that would
    // break the banner checks.
    client->Send("\xFF\xFD\x03\xFF\xFD\x01");  // DO SUPPRESS-GO-AHEAD, DO ECHO
    EXPECT_EQ(telnet().lineBuffer(), "");
    Type(*client, "secret");
    // CR NUL ends a line as CR LF does.
    client->Send("\r\0");
    EXPECT_TRUE(client->WaitFor("Good luck!"));
}

struct TelnetCase {
    const char* line;
    // What follows the echo and its CR LF, before the final CR LF and prompt.
    std::string reply;                // after the echo of the line
    // Unknown commands and help log nothing. Other commands log the upper-cased command after the
    // prefix and then their answer without the trailing CR LF, except SETVAR and KILLALL, which
    // log only the command.
    std::vector<std::string> log;     // lines written (stamped or not), in order
};

TEST_F(TelnetTest, CommandsAnswerAndLog) {
    auto client = LoggedIn();
    const std::string prefix = "<[127.0.0.1] Telnet command>:";
    const std::string users = "List of linked users\r\n  nick: \"Server\", IP: \"Quorix Server\", host: \"Varid\", "
                              "port: \"2004\"\r\nSummary: 1 user(s)";
    const std::vector<TelnetCase> cases = {
        {"help", server::TelnetHelpText(), {}},
        {"HLP", server::TelnetHelpText(), {}},
        {"?", server::TelnetHelpText(), {}},
        {"cls", "Unknown command \"cls\"", {}},
        {"about", "Unknown command \"about\"", {}},
        {"off bob", "Unknown command \"off bob\"", {}},
        {"ulist", users + "\r\n", {prefix + "ULIST", users}},
        {"ULIST x", users + "\r\n", {prefix + "ULIST", users}},  // whole words: the argument is ignored
        {"clist", "List of created channels:\r\nSummary: 0 channels\r\n",
         {prefix + "CLIST", "List of created channels:\r\nSummary: 0 channels"}},
        {"whois nobody", "Error #0006: Unknown user \"nobody\"\r\n",
         {prefix + "WHOIS nobody", "Error #0006: Unknown user \"nobody\""}},
        {"getvar $name", "Test\r\n", {prefix + "GETVAR $name", "Test"}},
        {"setvar $PORT=2010", "OK\r\n", {prefix + "SETVAR $PORT=2010"}},
        {"getvar $port", "2010\r\n", {prefix + "GETVAR $port", "2010"}},
        {"verserv", "Quorix Server. Version 2.1.0.0 from 16.01.2006\r\n",
         {prefix + "VERSERV", "Quorix Server. Version 2.1.0.0 from 16.01.2006"}},
        {"start", "Error #0004: Server already started", {prefix + "START", "Error #0004: Server already started"}},
        {"killall", "User \"Server\" killed\r\n", {prefix + "KILLALL"}},
        {"vErSeRv", "Quorix Server. Version 2.1.0.0 from 16.01.2006\r\n",
         {prefix + "VERSERV", "Quorix Server. Version 2.1.0.0 from 16.01.2006"}},
        // The word is what stands before the first space: here nothing.
        {" verserv", "Unknown command \" verserv\"", {}},
    };
    // Each case is sent in two writes, the text then CR LF, and the mark isolates its log lines
    // from the earlier cases.
    for (const TelnetCase& c : cases) {
        std::size_t mark = Mark();
        client->Send(c.line);
        client->Send("\r\n");
        ASSERT_TRUE(client->WaitFor("\r\n>")) << c.line;
        EXPECT_EQ(client->TakeReceived(), std::string(c.line) + "\r\n" + c.reply + "\r\n>") << c.line;
        std::vector<std::string> logged;
        for (const LogLine& l : Since(mark)) logged.push_back(l.text);
        EXPECT_EQ(logged, c.log) << c.line;
    }
}

TEST_F(TelnetTest, EmptyAnswerGivesOnlyThePrompt) {
    auto client = LoggedIn();
    // MESS hands its text to the host and gives an empty answer, so only the prompt follows the
    // echo. INP asks the host, passing the question joined to kInputPrompt by "|", and returns the
    // host's answer.
    host.inputAnswer = "fine";
    client->Send("mess Hello there");
    client->Send("\r\n");
    ASSERT_TRUE(client->WaitFor("\r\n>"));
    EXPECT_EQ(client->TakeReceived(), "mess Hello there\r\n>");
    EXPECT_EQ(host.messages, std::vector<std::string>{"Hello there"});
    client->Send("INP How are you?");
    client->Send("\r\n");
    ASSERT_TRUE(client->WaitFor("\r\n>"));
    EXPECT_EQ(client->TakeReceived(), "INP How are you?\r\nfine\r\n>");
    EXPECT_EQ(host.questions, std::vector<std::string>{std::string("How are you?|") + server::kInputPrompt});
}

TEST_F(TelnetTest, ByteFfIsDoubledOnTheWire) {
    // The name ends in byte 255. The server must send it as FF FF so the client does not read it
    // as the start of a telnet command.
    engine().settings().name = "\xCA\xEE\xF8\xEA\xE0 \xFF";  // ends in the letter "ya", byte 255
    auto client = Open();
    Type(*client, "secret");
    client->Send("\r\n");
    ASSERT_TRUE(client->WaitFor("Good luck!\r\n\r\n>"));
    EXPECT_NE(client->received().find("Server name - \xCA\xEE\xF8\xEA\xE0 \xFF\xFF, started"), std::string::npos);
    client->TakeReceived();
    // The doubled byte is stored once in the line and echoed doubled again.
    client->Send("\xFF\xFF");  // the client escapes it; the line holds one byte 255
    EXPECT_EQ(telnet().lineBuffer(), "\xFF");
    ASSERT_TRUE(client->WaitFor("\xFF\xFF"));
    EXPECT_EQ(client->TakeReceived(), "\xFF\xFF");
}

// After login, BS removes a character and is echoed as BS, space, BS, which also clears it from
// the terminal.
TEST_F(TelnetTest, BackspaceAfterLoginIsEchoedAsRubOut) {
    auto client = LoggedIn();
    client->Send("ab");
    client->Send("\b");
    ASSERT_TRUE(client->WaitFor("\b \b"));
    EXPECT_EQ(client->TakeReceived(), "ab\b \b");
    EXPECT_EQ(telnet().lineBuffer(), "a");
}

TEST_F(TelnetTest, ExitClosesTheSession) {
    auto client = LoggedIn();
    client->Send("exit");
    client->Send("\r\n");
    EXPECT_TRUE(client->ClosedByServer());
    // Only the echo of "exit" arrives: the session closes before any CR LF or prompt.
    EXPECT_EQ(client->received(), "exit");
    EXPECT_TRUE(LogHas("<Close remote Telnet session from IP 127.0.0.1>"));
    EXPECT_FALSE(telnet().sessionOpen());
    // The port serves the next session.
    auto next = Open();
    EXPECT_EQ(next->received(), kBanner);
}

TEST_F(TelnetTest, DownAnswersThenClosesTheProgram) {
    auto client = LoggedIn();
    client->Send("down");
    client->Send("\r\n");
    ASSERT_TRUE(client->WaitFor(">"));
    // The reply and a prompt are still sent before the host is asked to close the program.
    EXPECT_EQ(client->TakeReceived(), "down\r\nServer STOPPED. Application closed.\r\n>");
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(LogHas("<[127.0.0.1] Telnet command>:DOWN"));
}

TEST_F(TelnetTest, IdleSessionTimesOut) {
    auto client = LoggedIn();
    telnet().SetIdleInterval(std::chrono::milliseconds(100));
    // The shorter interval only takes effect when the timer restarts, which typing a key does.
    client->Send("x");  // restarts the timer with the short interval
    EXPECT_TRUE(client->ClosedByServer(5000));
    // The time-out text follows the echoed "x" with no CR LF before the close.
    EXPECT_EQ(client->received(), "xWork time out");
    EXPECT_TRUE(LogHas("<[127.0.0.1] Work time out>"));
    EXPECT_TRUE(LogHas("<Close remote Telnet session from IP 127.0.0.1>"));
}

TEST_F(TelnetTest, IdleTimerDoesNothingWithTimeoutCloseOff) {
    auto client = LoggedIn();
    engine().settings().timeoutclose = false;
    // Fires the idle handler directly instead of waiting. With timeoutclose off it must leave the
    // session open.
    telnet().TelnetTimerTimer();
    EXPECT_TRUE(telnet().sessionOpen());
    EXPECT_FALSE(client->ClosedByServer(50));
}

// A second connection gets the busy text and is closed at once, without reaching the password
// prompt. The first session is not disturbed.
TEST_F(TelnetTest, SecondConnectionIsRefusedWhileASessionIsOpen) {
    auto first = LoggedIn();
    RawTelnet second(telnet(), rport());
    EXPECT_TRUE(second.ClosedByServer());
    EXPECT_EQ(second.received(), server::kTelnetBusyText);
    EXPECT_TRUE(LogHas("<Refused remote Telnet session from IP 127.0.0.1: another session is open>"));
    // The first session goes on.
    first->Send("verserv");
    first->Send("\r\n");
    EXPECT_TRUE(first->WaitFor("Quorix Server. Version"));
}

TEST_F(TelnetTest, ResetByPeerIsLoggedAsErrorTwo) {
    auto client = Open();
    client->Reset();
    ASSERT_TRUE(WaitForLog("<Close remote Telnet session from IP 127.0.0.1>"));
    const std::vector<LogLine> lines = Since(0);
    auto error = std::find(lines.begin(), lines.end(),
                           LogLine{true, "Error #0002: A existing connection was forcibly closed by the remote host"});
    ASSERT_NE(error, lines.end());
    // The reset error is logged stamped and is immediately followed by the close line.
    EXPECT_EQ(*(error + 1), (LogLine{true, "<Close remote Telnet session from IP 127.0.0.1>"}));
}

TEST_F(TelnetTest, ListenerFollowsTheSettings) {
    engine().settings().remoteadm = false;
    // With remoteadm off, Configure stops listening. Turned back on with a new port, it returns
    // true and listens there.
    telnet().Configure();
    EXPECT_FALSE(telnet().listening());
    engine().settings().remoteadm = true;
    engine().settings().rport = FreeTcpPort();
    ASSERT_TRUE(telnet().Configure());
    EXPECT_EQ(telnet().listeningPort(), engine().settings().rport);
}

TEST(TelnetInputFilterTest, RemovesCommandsAcrossChunks) {
    using namespace std::string_view_literals;
    // The filter keeps state between calls. IAC IAC becomes one byte 255, an IAC at the end of a
    // chunk is held until the next one, a subnegotiation is removed up to IAC SE, and NOP is
    // removed.
    server::TelnetInputFilter f;
    EXPECT_EQ(f.Filter("ab\xFF\xFF" "c"), "ab\xFF" "c");
    EXPECT_EQ(f.Filter("x\xFF"), "x");
    EXPECT_EQ(f.Filter("\xFB\x01y"), "y");  // WILL ECHO split over two chunks
    // The sv literal keeps the NUL inside the subnegotiation, which a plain char pointer would
    // stop at.
    EXPECT_EQ(f.Filter("\xFF\xFA\x18\x00VT100\xFF\xF0z"sv), "z");  // a subnegotiation
    EXPECT_EQ(f.Filter("\xFF\xF1" "q"), "q");  // NOP
}

// --- real telnet client programs -------------------------------------------------

// Runs an expect script against the port while the server's event loop
// runs; gives what the operator's terminal showed, or "" on failure.
std::string RunExpect(const std::string& script, std::string* error) {
    // QTemporaryDir removes the script with the directory when the function returns.
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/session.exp";
    std::ofstream(file) << script;
    QProcess expect;
    expect.setProcessChannelMode(QProcess::MergedChannels);
    expect.start("expect", {QString::fromStdString(file)});
    if (!expect.waitForStarted()) {
        *error = "expect did not start";
        return {};
    }
    // The server runs on this thread, so the event loop is pumped while expect runs instead of
    // blocking in waitForFinished. It gives up after 30 seconds.
    PumpUntil([&] { return expect.state() == QProcess::NotRunning; }, 30000);
    const std::string out = expect.readAll().toStdString();
    // A script still running or ending with a non-zero exit counts as failure: it is killed and
    // its output is put in the error.
    if (expect.state() != QProcess::NotRunning || expect.exitCode() != 0) {
        expect.kill();
        expect.waitForFinished();
        *error = "expect failed:\n" + out;
        return {};
    }
    return out;
}

// Keys go out one by one with a pause, as typed; Enter after a longer one so
// that it arrives as a chunk of its own.
const char kExpectHelpers[] = R"(
set timeout 10
set send_slow {1 0.05}
proc type {text} { send -s -- $text; sleep 0.3; send "\r" }
proc fail {what} { puts "\nFAILED: $what"; exit 1 }
)";

// socat in raw mode passes each key on as it is typed, with no local echo. So "ulist" appears in
// the output only because the server echoes it, and "secret" never appears.
TEST_F(TelnetTest, SocatInRawModeAdministersTheServer) {
    const std::string script = std::string(kExpectHelpers) +
        "spawn socat -,raw,echo=0 TCP:127.0.0.1:" + std::to_string(rport()) + "\n" +
        R"(expect "Enter password: " {} timeout { fail banner }
type "secret"
expect "Good luck!\r\n\r\n>" {} timeout { fail greeting }
type "ulist"
expect -re {Summary: 1 user\(s\)\r\n\r\n>} {} timeout { fail ulist }
type "exit"
expect eof {} timeout { fail exit }
exit 0
)";
    std::string error;
    const std::string seen = RunExpect(script, &error);
    ASSERT_FALSE(seen.empty()) << error;
    EXPECT_NE(seen.find("Welcome to -=Quorix=- Server"), std::string::npos) << seen;
    EXPECT_NE(seen.find("ulist\r\nList of linked users"), std::string::npos) << seen;  // echoed by the server
    EXPECT_EQ(seen.find("secret"), std::string::npos) << seen;
    EXPECT_TRUE(LogHas("<Password correct>"));
    EXPECT_TRUE(LogHas("<[127.0.0.1] Telnet command>:ULIST"));
    EXPECT_TRUE(LogHas("<Close remote Telnet session from IP 127.0.0.1>"));
}

// \035 is the telnet client's escape key. At the "telnet>" prompt the client is switched to
// character mode, so keys leave one by one. \$ stops expect from substituting $name, and the
// server answers with the name from the settings, "Test".
TEST_F(TelnetTest, TelnetClientInCharacterModeAdministersTheServer) {
    const std::string script = std::string(kExpectHelpers) +
        "spawn telnet 127.0.0.1 " + std::to_string(rport()) + "\n" +
        R"(expect "Enter password: " {} timeout { fail banner }
send "\035"
expect "telnet> " {} timeout { fail escape }
send "mode character\r"
sleep 0.5
type "secret"
expect "Good luck!" {} timeout { fail greeting }
expect ">" {} timeout { fail prompt }
type "getvar \$name"
expect "Test\r\n\r\n>" {} timeout { fail getvar }
type "exit"
expect "Connection closed" {} timeout { fail exit }
exit 0
)";
    std::string error;
    const std::string seen = RunExpect(script, &error);
    ASSERT_FALSE(seen.empty()) << error;
    EXPECT_TRUE(LogHas("<Password correct>"));
    EXPECT_TRUE(LogHas("<[127.0.0.1] Telnet command>:GETVAR $name"));
}

}  // namespace
}  // namespace quorix::testing
