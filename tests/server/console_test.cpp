// The console command language: line rules, echo lines, answers and log
// texts, errors, and the command history with history.tmp.

#include "admin_fixture.h"

#include "common/atomic_file.h"
#include "common/text.h"
#include "protocol/requests.h"
#include "server/admin/console/command_history.h"
#include "server/admin/console/console_table.h"
#include "server/admin/console/help_texts.h"
#include "server/admin/console/service_commands.h"
#include "server/admin/system_variables.h"
#include "server/admin/telnet/telnet_texts.h"

#include <QProcess>

#include <fstream>

namespace quorix::testing {
namespace {

using server::CommandHistory;

// LogLine pairs whether the log line carries a time stamp with its text; the help tests below
// expect help texts unstamped.
LogLine Stamped(std::string text) { return {true, std::move(text)}; }
LogLine Plain(std::string text) { return {false, std::move(text)}; }

class ConsoleTest : public AdminServerTest {};

// --- the command table --------------------------------------------------------

struct ConsoleCase {
    const char* typed;
    std::vector<LogLine> lines;  // everything the line writes to the log window
};

TEST_F(ConsoleTest, CommandsAnswerWithTheirTexts) {
    // The server's own user is always in the list, so even with no clients the summary counts 1.
    const std::string self = "  nick: \"Server\", IP: \"Quorix Server\", host: \"Varid\", port: \"2004\"";
    // An empty line list means the text is not taken as a command: nothing is echoed or logged.
    // Echoes upper-case the command word and keep parameters as typed, though some error texts
    // upper-case them. "man man" gets only the echo, while "man MAN" gets help. Errors from WHOIS
    // and HELP are plain; errors from PING, OFF, REN and the channel commands are stamped.
    const std::vector<ConsoleCase> cases = {
        {"  ulist  ", {Stamped("<Command>:ULIST"), Stamped("List of linked users\r\n" + self + "\r\nSummary: 1 user(s)")}},
        {"ulist x", {}},
        {"HELP KICK", {Stamped("<Command>:HELP KICK"), Plain(server::CommandHelpText(*server::FindAdminCommand("KICK")))}},
        {"help nosuch", {Stamped("<Command>:HELP nosuch"), Plain("Error #0019: Unknown command parameter \"NOSUCH\"")}},
        {"helpkick", {}},
        {"verserv x", {}},
        {"nonsense", {}},
        {"", {}},
        {"whois", {Stamped("<Command>:WHOIS "), Plain("Error #0006: Unknown user \"\"")}},
        {"WHOIS nobody", {Stamped("<Command>:WHOIS nobody"), Plain("Error #0006: Unknown user \"nobody\"")}},
        {"whois server", {Stamped("<Command>:WHOIS server"), Plain("Error #0006: Unknown user \"server\"")}},
        {"clist", {Stamped("<Command>:CLIST"), Stamped("List of created channels:\r\nSummary: 0 channels")}},
        {"verserv", {Stamped("<Command>:VERSERV"), Stamped("Quorix Server. Version 2.1.0.0 from 16.01.2006")}},
        {"man MAN", {Stamped("<Command>:MAN MAN"), Plain("-= MAN command help =-")}},
        {"man man", {Stamped("<Command>:MAN man")}},
        {"getvar $port", {Stamped("<Command>:GETVAR $port"), Plain(std::to_string(port()))}},
        {"getvar $foo", {Stamped("<Command>:GETVAR $foo"), Plain("Error #0007: Unknown variable \"$foo\"")}},
        {"setvar $name=x", {Stamped("<Command>:SETVAR $name=x")}},
        {"storeconf", {Stamped("<Command>:STORECONF"), Stamped("Configuration saved")}},
        {"loadconf", {Stamped("<Command>:LOADCONF"), Stamped("Configuration loaded")}},
        {"start", {Stamped("<Command>:START"), Stamped("Error #0004: Server already started")}},
        {"about", {Stamped("<Command>:ABOUT"), Plain(server::BannerText())}},
        {"help", {Stamped("<Command>:HELP"), Plain(server::ConsoleHelpText())}},
        {"killall", {Stamped("<Command>:KILLALL")}},  // the server's own user has no connection
        {"vars", {Stamped("<Command>:VARS"), Plain(server::ListVariables(engine().settings()))}},
        {"status", {Stamped("<Command>:STAT S"), Plain("Error #0019: Unknown command parameter")}},
        {"stat xyz", {Stamped("<Command>:STAT xyz"), Plain("Error #0019: Unknown command parameter")}},
        {"killbob", {Stamped("<Command>:KILL OB")}},  // not online: answered, not written
        {"kill Server", {Stamped("<Command>:KILL Server")}},  // the server's own user is not touched
        {"ping bob", {Stamped("<Command>:PING bob"), Stamped("Error #0006: Unknown user")}},
        {"off bob", {Stamped("<Command>:OFF bob"), Stamped("Error #0006: Unknown user")}},
        {"ren bob tom", {Stamped("<Command>:REN bob tom"), Stamped("Error #0006: Unknown user")}},
        {"join bob lobby", {Stamped("<Command>:JOIN bob lobby"), Stamped("Error #0006: Unknown user")}},
        {"op bob", {Stamped("<Command>:OP bob"), Stamped("Error #0011: Channel name expected")}},
        {"kick", {Stamped("<Command>:KICK "), Stamped("Error #0014: User name expected")}},
        {"topic nowhere x", {Stamped("<Command>:TOPIC nowhere x"), Stamped("Error #0015: Unknown channel")}},
        {"say nowhere x", {Stamped("<Command>:SAY nowhere x"), Stamped("Error #0015: Unknown channel")}},
        {"delchan nowhere", {Stamped("<Command>:DELCHAN nowhere"), Stamped("Error #0015: Unknown channel")}},
    };
    // The typed text goes into the failure message, so a failing case can be told apart.
    for (const ConsoleCase& c : cases) EXPECT_EQ(Run(c.typed), c.lines) << "typed: \"" << c.typed << "\"";
}

// Prefix commands need no space: the command word and one more character go.
struct PrefixCase {
    const char* typed;
    const char* echo;
};

TEST_F(ConsoleTest, PrefixCommandsMatchTheBeginningOfTheLine) {
    const std::vector<PrefixCase> cases = {
        {"STATUS", "<Command>:STAT S"},
        {"stat cmd", "<Command>:STAT cmd"},
        {"KILLBOB", "<Command>:KILL OB"},
        {"killall", "<Command>:KILLALL"},
        {"killall x", "<Command>:KILL LL x"},  // KILLALL is exact; KILL takes the rest
        {"deop bob chan", "<Command>:DEOP bob chan"},
        {"OPX", "<Command>:OP "},
        {"op bob  chan", "<Command>:OP bob  chan"},
        {"whoisBob", "<Command>:WHOIS OB"},  // the first word is upper-cased whole,
        {"kick Bob Chan Go Away", "<Command>:KICK Bob Chan Go Away"},
        {"topic chan New Topic", "<Command>:TOPIC chan New Topic"},
        {"info", "<Command>:INFO "},
        {"say chan hi", "<Command>:SAY chan hi"},
        {"join bob chan", "<Command>:JOIN bob chan"},
        {"ping bob", "<Command>:PING bob"},
        {"off bob", "<Command>:OFF bob"},
        {"ren bob tom", "<Command>:REN bob tom"},
        {"delchan chan", "<Command>:DELCHAN chan"},
    };
    for (const PrefixCase& c : cases) {
        // Each case is checked twice: the matcher's echo alone, and then the first logged line of
        // a real run.
        auto match = server::MatchConsoleLine(c.typed);
        ASSERT_TRUE(match) << c.typed;
        EXPECT_EQ(match->echo, c.echo) << c.typed;
        std::vector<LogLine> lines = Run(c.typed);
        ASSERT_FALSE(lines.empty()) << c.typed;
        EXPECT_EQ(lines.front(), Stamped(c.echo)) << c.typed;
    }
}

TEST_F(ConsoleTest, HelpListsEveryConsoleCommandWithoutTimeStamp) {
    const std::string help = server::ConsoleHelpText();
    EXPECT_TRUE(help.starts_with("Quick Help. For detalized help type: HELP <command>\r\n  HELP      - this info"));
    EXPECT_TRUE(help.ends_with("\r\n  KILLALL   - kill and disconnect all users"));
    EXPECT_NE(help.find("\r\n  CERT      - show the TLS certificate"), std::string::npos);
    // 29 line breaks and none after the KILLALL line, so the text has 30 lines including the
    // header.
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 29);
}

// The quick help says "HELP <command>": every command of the table answers
// it, in any case, on the console and (for the commands telnet runs) on
// telnet, with how to type the command and what it does.
TEST_F(ConsoleTest, EveryCommandAnswersHelpWithItsOwnHelp) {
    for (const server::AdminCommand& command : server::AdminCommands()) {
        const std::string word(command.word);
        EXPECT_TRUE(command.syntax.starts_with(word)) << word;
        EXPECT_FALSE(command.about.empty()) << word;
        const std::string help = server::CommandHelpText(command);
        // Each command is asked for help in upper and in lower case. Both must log exactly two
        // lines: the echo and the plain help text.
        for (const std::string& typed : {"HELP " + word, "help " + text::ToLower1251(word)}) {
            const std::vector<LogLine> lines = Run(typed);
            ASSERT_EQ(lines.size(), 2u) << typed;
            EXPECT_EQ(lines[1], Plain(help)) << typed;
        }
        // Telnet runs the table's commands it offers, and DOWN and HELP itself.
        const std::string onTelnet = server::TelnetCommandHelp(" " + word + " ");
        // Commands telnet offers, and DOWN, share the console help. HELP has its own telnet text,
        // and any other word gets error 19 naming it.
        if (command.telnet != server::TelnetUse::None || word == "DOWN") EXPECT_EQ(onTelnet, help) << word;
        else if (word == "HELP") EXPECT_TRUE(onTelnet.starts_with("HELP [<command>]")) << onTelnet;
        else EXPECT_EQ(onTelnet, "Error #0019: Unknown command parameter \"" + word + "\"") << word;
    }
    for (const char* word : {"EXIT", "MESS", "INP", "HLP", "?", "help"})
        EXPECT_FALSE(server::TelnetCommandHelp(word).starts_with("Error")) << word;
}

TEST_F(ConsoleTest, ClsAndDownGoToTheHost) {
    Run("cls");
    // cls clears the host window without closing it; DOWN is the command that closes.
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(host.closes, 0);
    Run("DOWN");
    EXPECT_EQ(host.closes, 1);
}

TEST_F(ConsoleTest, StartAndStopAnswerTheirErrorsWhenRepeated) {
    EXPECT_EQ(Run("stop"), (std::vector<LogLine>{Stamped("<Command>:STOP"), Stamped("Server STOPPED")}));
    EXPECT_EQ(Run("stop"),
              (std::vector<LogLine>{Stamped("<Command>:STOP"), Stamped("Error #0005: Server already stopped")}));
    EXPECT_FALSE(engine().serverRunning());
    // Commands on users and channels find nothing while stopped.
    EXPECT_EQ(Run("ulist").back(), Stamped("List of linked users\r\nSummary: 0 user(s)"));
    std::vector<LogLine> start = Run("start");
    EXPECT_EQ(start.front(), Stamped("<Command>:START"));
    EXPECT_TRUE(engine().serverRunning());
}

TEST_F(ConsoleTest, RestartWithAutostartOffLeavesTheServiceStopped) {
    {
        // This rewrite with autostart=0 comes after the engine has started. The stopped service
        // afterwards shows that the restart reads server.ini again.
        std::ofstream ini(dir() / "server.ini", std::ios::binary);
        ini << "[network]\r\nport=" << port() << "\r\ntlsport=0\r\n[options]\r\nautostart=0\r\nremoteadm=0\r\n";
    }
    server::AdminContext cx{engine(), host};
    std::size_t mark = Mark();
    EXPECT_EQ(server::RestartCommand(cx, ""), "Server RESTARTED");
    EXPECT_FALSE(engine().serverRunning());
    std::vector<LogLine> lines = Since(mark);
    // The stop is logged, but the "Server RESTARTED" answer is only returned and not written to
    // the log.
    EXPECT_NE(std::find(lines.begin(), lines.end(), Stamped("Server STOPPED")), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), Stamped("Server RESTARTED")), lines.end());
}

TEST_F(ConsoleTest, UserListShowsClientsWithUnknownHost) {
    auto bob = LoggedIn("bob");
    auto ann = LoggedIn("ann");
    engine().state().FindUserByNick("bob")->hostName.clear();  // the name lookup found nothing
    engine().state().FindUserByNick("ann")->hostName = "ann.example.org";
    std::vector<LogLine> lines = Run("ulist");
    ASSERT_EQ(lines.size(), 2u);
    const std::string& text = lines[1].text;
    EXPECT_NE(text.find("\r\n  nick: \"bob\", IP: \"127.0.0.1\", host: ???, port: \""), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n  nick: \"ann\", IP: \"127.0.0.1\", host: \"ann.example.org\", port: \""),
              std::string::npos) << text;
    // The count of 3 includes the server's own user besides bob and ann.
    EXPECT_TRUE(text.ends_with("\"\r\nSummary: 3 user(s)")) << text;
}

TEST_F(ConsoleTest, WhoisShowsTheUserExactlyByNick) {
    auto bob = LoggedIn("bob");
    // The join goes through the socket, so the test waits until the channel exists before asking
    // WHOIS for its channel list.
    bob->Send(protocol::BuildJoin({"lobby", "", ""}));
    ASSERT_TRUE(PumpUntil([&] { return engine().state().ChannelExists("lobby"); }));
    engine().state().FindUserByNick("bob")->hostName = "bob.example.org";
    std::vector<LogLine> lines = Run("whois bob");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[1].stamped);
    const std::string& t = lines[1].text;
    const std::string dashes(41, '-');
    EXPECT_TRUE(t.starts_with("WHOIS info:\r\n           Nickname - bob\r\n         IP address - 127.0.0.1\r\n"
                              "        remote host - bob.example.org\r\n remote port number - ")) << t;
    EXPECT_NE(t.find("\r\n" + dashes + "\r\n          real name - bob real\r\n             e-mail - bob@example.org\r\n"
                     "           WEB-site - www.bob\r\n             Avatar - 5\r\n" + dashes +
                     "\r\nChannels - #lobby\r\nOperator - "), std::string::npos) << t;
    EXPECT_NE(t.find("\r\n           Messages - 0 (global - 0)\r\n   Private messages - 0 (global - 0)\r\n"
                     " Broadcast messages - 0 (global - 0)\r\n         SMS sended - 0 (global - 0)\r\n"
                     "         In traffic - "), std::string::npos) << t;
    EXPECT_NE(t.find(" byte(s)\r\nConnected to server - "), std::string::npos);
    EXPECT_NE(t.find("\r\n         Not worked - 0:"), std::string::npos);
    EXPECT_NE(t.find("\r\n Total connect time - 0:"), std::string::npos);
    // Lookup is by exact nickname, so a different case finds nobody.
    EXPECT_EQ(Run("whois BOB").back(), Plain("Error #0006: Unknown user \"BOB\""));
}

// The program shows channels with their prefix; every command that names a
// channel takes it as shown or bare, a keyed channel too.
TEST_F(ConsoleTest, ChannelCommandsTakeTheChannelWithOrWithoutItsPrefix) {
    auto bob = LoggedIn("bob");
    auto ann = LoggedIn("ann");
    const struct {
        const char* name;
        std::string key;
        std::string prefix;
    } channels[] = {{"plain", "", "#"}, {"keyed", "k", "&"}};
    int n = 0;
    for (const auto& channel : channels) {
        for (const bool typedWithPrefix : {false, true}) {
            // The running counter makes the names plain1, plain2, keyed3 and keyed4, so each round
            // creates a fresh channel.
            const std::string name = channel.name + std::to_string(++n);
            const std::string shown = channel.prefix + name;
            const std::string typed = typedWithPrefix ? shown : name;
            bob->Send(protocol::BuildJoin({name, "", channel.key}));
            // bob's join is handled through the event loop, so the cases wait until he is the
            // channel's one member.
            ASSERT_TRUE(PumpUntil([&] { return engine().state().ChannelMemberCount(name) == 1; })) << shown;
            // The order matters: ann joins first so that say, op, deop and kick have a second
            // member to act on. The kick removes her, which leaves only bob for delchan to kick.
            // Kick answers name the channel as typed; the other answers show it with its prefix.
            const struct {
                std::string line;
                std::string answer;
            } cases[] = {
                {"join ann " + typed, ""},
                {"say " + typed + " hello", "Message delivered to \"" + shown + "\" channel"},
                {"topic " + typed + " news", "Changed \"" + shown + "\" channel topic to: \"news\""},
                {"info " + typed, "Information about \"" + shown + "\" channel:"},
                {"op ann " + typed, "Server give channel " + shown + " operator status to user \"ann\""},
                {"deop ann " + typed, "Server take channel " + shown + " operator status for the user \"ann\""},
                {"kick ann " + typed + " go", "\"ann\" kicked from " + typed + " channel, reason: \"go\""},
                {"delchan " + typed, "\"bob\" kicked from " + typed + " channel, reason: \"Channel close\""},
            };
            for (const auto& c : cases) {
                const std::vector<LogLine> lines = Run(c.line);
                std::string all;
                for (const LogLine& line : lines) all += line.text + "\n";
                EXPECT_EQ(all.find("Error #"), std::string::npos) << c.line << "\n" << all;
                EXPECT_NE(all.find(c.answer), std::string::npos) << c.line << "\n" << all;
                // The console join reaches the channel only after the event loop runs, so the next
                // case waits until ann is counted.
                if (c.line.starts_with("join")) {
                    ASSERT_TRUE(PumpUntil([&] { return engine().state().ChannelMemberCount(name) == 2; })) << c.line;
                }
            }
            EXPECT_FALSE(engine().state().ChannelExists(name)) << shown;
        }
    }
    // A prefix that names no channel is still no channel.
    EXPECT_EQ(Run("say #nowhere x").back(), Stamped("Error #0015: Unknown channel"));
}

TEST_F(ConsoleTest, ChannelListMasksTheKey) {
    auto bob = LoggedIn("bob");
    bob->Send(protocol::BuildJoin({"secret", "", "abc"}));
    bob->Send(protocol::BuildJoin({"open", "Talk here", ""}));
    // Both joins were sent back to back, so the test waits until the table holds two channels.
    ASSERT_TRUE(PumpUntil([&] { return engine().state().channelCount() == 2; }));
    std::vector<LogLine> lines = Run("clist");
    ASSERT_EQ(lines.size(), 2u);
    // A keyed channel shows "***" for its key, while an unkeyed one has no key field. An empty
    // topic is shown as none.
    EXPECT_EQ(lines[1], Stamped("List of created channels:\r\n"
                                "  channel: \"&secret\", topic: none, key: \"***\", users: 1\r\n"
                                "  channel: \"#open\", topic: \"Talk here\", users: 1\r\n"
                                "Summary: 2 channels"));
}

TEST_F(ConsoleTest, KillAllClosesEveryClient) {
    auto bob = LoggedIn("bob");
    auto ann = LoggedIn("ann");
    server::AdminContext cx{engine(), host};
    std::size_t mark = Mark();
    // The answer lists the server's own user first, but only the two client lines are logged, and
    // the server's own user survives the kill.
    EXPECT_EQ(server::KillAllUsers(cx, ""), "User \"Server\" killed\r\nUser \"bob\" killed\r\nUser \"ann\" killed");
    std::vector<LogLine> lines = Since(mark);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], Stamped("User \"bob\" killed"));
    EXPECT_EQ(lines[1], Stamped("User \"ann\" killed"));
    EXPECT_TRUE(bob->ClosedByServer());
    EXPECT_TRUE(ann->ClosedByServer());
    // Killed clients leave the table only after the event loop handles their closes, so the test
    // waits until just the server's own user remains.
    EXPECT_TRUE(PumpUntil([&] { return engine().state().userCount() == 1; }));
}

// --- history --------------------------------------------------------------------

TEST(CommandHistoryTest, RepeatedLinesMoveToTheEnd) {
    CommandHistory h;
    h.AddToHistory("ulist");
    h.AddToHistory("clist");
    h.AddToHistory("ulist");
    // A repeated line is removed from its old place and appended, so the history has no
    // duplicates.
    EXPECT_EQ(h.entries(), (std::vector<std::string>{"clist", "ulist"}));
    // The cursor counts from 1 and rests one past the last entry: two entries give 3.
    EXPECT_EQ(h.cursor(), 3);
}

TEST(CommandHistoryTest, UpAndDownWrapAround) {
    CommandHistory h;
    EXPECT_EQ(h.Up("typed"), "typed");  // empty history: nothing changes
    EXPECT_EQ(h.Down("typed"), "typed");
    for (const char* line : {"a", "b", "c"}) h.AddToHistory(line);
    // With the cursor past the end, Down clears the field and the cursor stays at 4.
    EXPECT_EQ(h.Down("x"), "");  // from past the end Down leaves the field empty
    EXPECT_EQ(h.cursor(), 4);
    EXPECT_EQ(h.Up(""), "c");
    EXPECT_EQ(h.Up(""), "b");
    EXPECT_EQ(h.Up(""), "a");
    EXPECT_EQ(h.Up(""), "c");  // from the first entry Up wraps to the last
    EXPECT_EQ(h.Down(""), "a");  // from the last entry Down wraps to the first
    EXPECT_EQ(h.Down(""), "b");
    EXPECT_EQ(h.Escape(), "");
    EXPECT_EQ(h.cursor(), 4);
    // Select takes a position counted from 1, so 2 gives the second entry and moves the cursor
    // there.
    EXPECT_EQ(h.Select(2), "b");
    EXPECT_EQ(h.cursor(), 2);
}

TEST(CommandHistoryTest, KeepsTheLastHundredLines) {
    CommandHistory h;
    for (int i = 1; i <= 101; ++i) h.AddToHistory("line " + std::to_string(i));
    ASSERT_EQ(h.count(), 100);
    EXPECT_EQ(h.entries().front(), "line 2");
    EXPECT_EQ(h.entries().back(), "line 101");
}

TEST(CommandHistoryTest, FileRoundTripWithCrLf) {
    QTemporaryDir dir;
    // The temp folder does not exist yet, so SaveHistory must create it before it can write.
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "temp" / "history.tmp";
    CommandHistory h;
    h.LoadHistory(file);  // missing: empty
    EXPECT_EQ(h.count(), 0);
    h.AddToHistory("  ulist  ");
    h.AddToHistory("whois bob");
    ASSERT_TRUE(h.SaveHistory(file));
    // Lines are saved exactly as typed, spaces included, each followed by CRLF.
    EXPECT_EQ(*ReadWholeFile(file), "  ulist  \r\nwhois bob\r\n");
    CommandHistory loaded;
    loaded.LoadHistory(file);
    EXPECT_EQ(loaded.entries(), h.entries());
    // After loading, the cursor again rests one past the last entry.
    EXPECT_EQ(loaded.cursor(), 3);

    std::string longer;
    for (int i = 1; i <= 150; ++i) longer += "cmd " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileAtomically(file, longer));
    loaded.LoadHistory(file);
    ASSERT_EQ(loaded.count(), 100);
    // A file of 150 lines loads only the last 100, cmd 51 to cmd 150.
    EXPECT_EQ(loaded.entries().front(), "cmd 51");
}

TEST_F(ConsoleTest, OnlyCommandsEnterTheHistoryAsTyped) {
    Run("  ulist  ");
    Run("ulist x");
    Run("helpkick");
    Run("clist");
    Run("  ulist  ");
    // "ulist x" and "helpkick" are not commands and are not kept. The repeated "  ulist  " moves
    // to the end with its spaces.
    EXPECT_EQ(admin().console().history().entries(), (std::vector<std::string>{"clist", "  ulist  "}));
    admin().Close();
    // Closing the admin services writes the history to history.tmp in the program folder.
    EXPECT_EQ(*ReadWholeFile(dir() / "history.tmp"), "clist\r\n  ulist  \r\n");
}

class ConsoleHistoryFolderTest : public AdminServerTest {
protected:
    std::string IniTail() const override {
        // The temp folder is given with a trailing backslash, and the history file must still be
        // found inside it.
        return "[options]\r\nautostart=1\r\nremoteadm=0\r\n[dirs]\r\ntemp=tmpdir\\\r\n";
    }
    void SetUp() override {
        std::filesystem::create_directories(dir() / "tmpdir");
        // The history file is written before the base SetUp, so it is already there when the
        // console loads it at start.
        WriteFileAtomically(dir() / "tmpdir" / "history.tmp", "vars\r\nclist\r\n");
        AdminServerTest::SetUp();
    }
};

TEST_F(ConsoleHistoryFolderTest, HistoryLivesInTheTempFolder) {
    EXPECT_EQ(admin().console().history().entries(), (std::vector<std::string>{"vars", "clist"}));
    Run("vars");
    admin().Close();
    // Running "vars" again moves it after "clist", and closing writes the new order back to the
    // temp folder.
    EXPECT_EQ(*ReadWholeFile(dir() / "tmpdir" / "history.tmp"), "clist\r\nvars\r\n");
}

// --- the headless program ----------------------------------------------------------

TEST(HeadlessConsoleTest, StandardInputIsTheConsole) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // With autostart off the service stays stopped, so ulist reports 0 users.
    WriteFileAtomically(folder / "server.ini", "[network]\r\nport=" + std::to_string(FreeTcpPort()) +
                                                   "\r\n[options]\r\nautostart=0\r\nremoteadm=0\r\n");
    QProcess server;
    server.start(QUORIX_BIN_DIR "/server", {"--headless", "--dir", dir.path()});
    ASSERT_TRUE(server.waitForStarted());
    // "down" closes the program, so waitForFinished ends once these lines are read.
    server.write("  ulist  \nwhois \xD0\xAF\nstop\ndown\n");  // a UTF-8 Cyrillic letter
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 0);
    const std::string out = server.readAllStandardOutput().toStdString();
    // Standard output ends its lines with a bare LF rather than CRLF.
    EXPECT_NE(out.find("<Command>:ULIST\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Summary: 0 user(s)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error #0006: Unknown user \"\xD0\xAF\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Application closed"), std::string::npos) << out;
    // history.tmp keeps the letter as the single byte \xDF, while standard output shows the two
    // UTF-8 bytes; every line, stop and down included, is saved as typed.
    EXPECT_EQ(*ReadWholeFile(folder / "history.tmp"), "  ulist  \r\nwhois \xDF\r\nstop\r\ndown\r\n");
}

}  // namespace
}  // namespace quorix::testing
