// Typed commands of the server window, run against a connected core: the
// requests they send (read back from the socket) and the texts they write.

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"

namespace quorix::client {
namespace {

using namespace protocol;
using test::CaptureServer;
using test::ClientIni;
using test::CoreHarness;

// A core logged in to a capture server as "me".
struct ConnectedCore {
    // server is declared before h, so the listening port already exists when h's initializer
    // passes server.port() to ClientIni; members are built in declaration order.
    CaptureServer server;
    CoreHarness h{ClientIni(server.port(), "me")};

    ConnectedCore() {
        // The first frame the client sends is waited for and then cleared, so a test sees only the
        // requests its own commands send.
        h.core->Connect();
        EXPECT_TRUE(server.WaitConnected());
        EXPECT_TRUE(server.WaitMessages(1));  // LOGIN
        server.ClearMessages();
    }
    // Runs the line and returns the requests it sent: a marker request sent
    // afterwards shows that everything before it has arrived.
    std::vector<std::string> Run(const std::string& line) {
        server.ClearMessages();
        h.core->RunCommandLine(line);
        // The marker is a whois for a name no test uses. The socket keeps order, so once the
        // marker arrives, every request sent before it has arrived too; an empty result therefore
        // means the command sent nothing, not that its requests are still on the way.
        const std::string marker = BuildWhois("--marker--");
        h.core->SendCommand(marker);
        EXPECT_TRUE(test::WaitFor([&] {
            const auto& m = server.messages();
            return !m.empty() && m.back() == marker;
        }));
        std::vector<std::string> sent = server.messages();
        // Drops the marker itself, which is the last message.
        sent.pop_back();
        return sent;
    }
};

struct CommandCase {
    std::string line;
    std::vector<std::string> requests;
    // Compared with the newest server-log row after the command.
    std::string lastLog;  // empty: not checked
};

// Prefixes "Error #" to a code and text, e.g. "0030: Unknown command" gives "Error #0030: Unknown
// command".
std::string Error(const char* text) { return std::string("Error #") + text; }

TEST(TypedCommands, RequestsAndTexts) {
    // A key makes the channel "&" ("/join club $key=pw" logs "&club"), and without one it is "#".
    // Keywords and the command itself ignore case. "/avatar" accepts 0 and 198 but not 199,
    // "/kick" without a reason sends "-", and "/sex" takes a word in any case or a number.
    const std::vector<CommandCase> cases = {
        {"/ping", {BuildPing()}, "PING!"},
        {"   /clist   ", {BuildShortCList()}, ""},
        {"/join lobby", {BuildJoin({"lobby", "", ""})}, "Joining to channel #lobby..."},
        {"/join club $key=pw $topic=our club", {BuildJoin({"club", "our club", "pw"})}, "Joining to channel &club..."},
        {"/JOIN club $TOPIC = big topic here $key=k1", {BuildJoin({"club", "big topic here", "k1"})}, ""},
        {"/join bad<name", {}, Error("0002: Invalid channel name")},
        {"/join " + std::string(201, 'a'), {}, Error("0001: Channel name length error")},
        {"/private ann", {BuildUserPresent("ann")}, ""},
        {"/nick newme", {BuildNick("newme")}, ""},
        {"/op bob lobby", {BuildOp({"bob", "lobby"})}, ""},
        {"/opera bob lobby", {BuildOp({"ra", "bob lobby"})}, ""},
        {"/op bob", {}, Error("0022: Channel name expected")},
        {"/deop bob lobby", {BuildDeop({"bob", "lobby"})}, ""},
        {"/topic lobby hello world", {BuildTopic({"lobby", "hello world"})}, ""},
        {"/topic", {}, Error("0022: Channel name expected")},
        {"/topic lobby", {}, Error("0023: Topic expected")},
        {"/avatar 0", {BuildAvatar(0)}, ""},
        {"/avatar 198", {BuildAvatar(198)}, ""},
        {"/avatar 199", {}, Error("0026: Avatar number must be in (0..198)")},
        {"/avatar abc", {}, Error("0026: Avatar number must be in (0..198)")},
        {"/avatar", {}, Error("0025: Avatar number required")},
        {"/info lobby", {BuildChanInfo("lobby")}, ""},
        {"/info", {}, Error("0022: Channel name expected")},
        {"/color 255", {BuildColor(255)}, ""},
        {"/color 12a", {}, Error("0029: Invalid color")},
        {"/color", {}, Error("0028: User color expexted")},
        {"/getdatetime", {BuildGetDateTime()}, ""},
        {"/syncdatetime", {BuildSyncDateTime()}, ""},
        {"/whois bob", {BuildWhois("bob")}, ""},
        {"/ver", {}, "Quorix Client. Version 2.1.0.0 from 16.01.2006"},
        {"/verserv", {BuildGetServVer()}, ""},
        {"/sex FeMale", {BuildChangeSex(2)}, ""},
        {"/sex 1", {BuildChangeSex(1)}, ""},
        {"/sex", {}, Error("0031: User sex expected")},
        {"/sex robot", {}, Error("0032: Unknown sex selected")},
        {"/say lobby hi there", {BuildSay("lobby", "hi there")}, ""},
        {"/say lobby", {}, Error("0033: Message expected")},
        {"/leave nowhere", {}, Error("0002: Invalid channel name")},
        {"/kick bob lobby spam", {BuildKick({"bob", "lobby", "spam"})}, ""},
        {"/kick @bob lobby", {BuildKick({"@bob", "lobby", "-"})}, ""},
        {"/kick bob", {}, Error("0022: Channel name expected")},
        {"/kick", {}, Error("0017: Unknown user")},
        {"/whoami", {BuildWhoAmI()}, ""},
        {"/update", {BuildClist()}, "Update channels information..."},
        {"/help foo", {}, Error("0035: Unknown command parameter")},
        {"/bogus", {}, Error("0030: Unknown command")},
        {"/start", {}, Error("0024: Client already started")},
        {"/pingx", {}, Error("0030: Unknown command")},
    };
    // One connected core runs every case in turn, so each case runs after all the earlier ones.
    ConnectedCore c;
    for (const CommandCase& k : cases) {
        SCOPED_TRACE(k.line);
        EXPECT_EQ(c.Run(k.line), k.requests);
        if (!k.lastLog.empty()) {
            EXPECT_EQ(c.h.LogTexts().back(), k.lastLog);
        }
    }
}

// The command echo is the row before "Joining..."; the key shows as asterisks, and a command that
// has a key is not kept in the history. A plain join is kept, an unknown command is not, and the
// error sound plays.
TEST(TypedCommands, EchoMasksTheKeyAndKeepsItOutOfTheHistory) {
    ConnectedCore c;
    c.Run("/join club $key=secret $topic=t");
    const auto texts = c.h.LogTexts();
    EXPECT_EQ(texts[texts.size() - 2], "<command> /join club $key=****** $topic=t");
    EXPECT_TRUE(c.h.core->history().entries().empty());
    c.Run("/join lobby");
    EXPECT_EQ(c.h.core->history().entries(), std::vector<std::string>{"/join lobby"});
    c.Run("/nonsense");
    EXPECT_EQ(c.h.core->history().entries().size(), 1u) << "unknown commands are not kept";
    EXPECT_TRUE(c.h.sounds.Played("error.wav"));
}

TEST(TypedCommands, OnlySpacesDoNothing) {
    ConnectedCore c;
    const std::size_t rows = c.h.core->state().serverLog.rows().size();
    // Spaces alone send nothing and write no row, not even the echo.
    EXPECT_TRUE(c.Run("    ").empty());
    EXPECT_EQ(c.h.core->state().serverLog.rows().size(), rows);
}

// A "#" or "&" typed before the channel is its prefix, not part of its name.
TEST(TypedCommands, JoinTakesATypedPrefix) {
    // A key forces "&" whatever prefix was typed ("#vault" with a key becomes "&vault"), "&"
    // without a key is refused, "##odd" keeps its second "#" in the name, and "#" alone leaves no
    // name.
    const std::vector<CommandCase> cases = {
        {"/join #Lobby", {BuildJoin({"Lobby", "", ""})}, "Joining to channel #Lobby..."},
        {"/join lobby", {BuildJoin({"lobby", "", ""})}, "Joining to channel #lobby..."},
        {"/join &room $key=k", {BuildJoin({"room", "", "k"})}, "Joining to channel &room..."},
        {"/join #vault $key=k $topic=t", {BuildJoin({"vault", "t", "k"})}, "Joining to channel &vault..."},
        {"/join ##odd", {BuildJoin({"#odd", "", ""})}, "Joining to channel ##odd..."},
        {"/join &room", {}, Error("0003: Secret key required")},
        {"/join #", {}, Error("0022: Channel name expected")},
        {"/join &&x $key=k", {}, Error("0002: Invalid channel name")},
    };
    ConnectedCore c;
    for (const CommandCase& k : cases) {
        SCOPED_TRACE(k.line);
        EXPECT_EQ(c.Run(k.line), k.requests);
        EXPECT_EQ(c.h.LogTexts().back(), k.lastLog);
    }
}

TEST(TypedCommands, JoinRefusesAChannelAlreadyOpen) {
    ConnectedCore c;
    // The message puts the core on #lobby as if the server had confirmed the join.
    c.h.core->HandleMessage(BuildJoined({"#lobby", ""}));
    EXPECT_TRUE(c.Run("/join lobby").empty());
    EXPECT_EQ(c.h.LogTexts().back(), Error("0005: You already joined to this channel"));
}

TEST(TypedCommands, LeaveClosesTheWindowAndSendsLeave) {
    ConnectedCore c;
    c.h.core->HandleMessage(BuildJoined({"#lobby", ""}));
    // The leave request carries the channel with its "#" prefix, and the conversation is removed
    // from the state.
    EXPECT_EQ(c.Run("/leave lobby"), std::vector<std::string>{BuildLeave("#lobby")});
    EXPECT_EQ(c.h.Channel("#lobby"), nullptr);
    EXPECT_EQ(c.h.LogTexts().back(), "Leaved from channel #lobby");
}

TEST(TypedCommands, ActivityReturnsAnIdleUserToFree) {
    ConnectedCore c;
    c.server.ClearMessages();
    // Going away sends BuildState(3); the next typed command first sends BuildState(1), then its
    // own request, and presence returns to kFree.
    c.h.core->SetPresence(kAway);
    ASSERT_TRUE(c.server.WaitMessages(1));
    EXPECT_EQ(c.server.messages()[0], BuildState(3));
    c.server.ClearMessages();
    EXPECT_EQ(c.Run("/nick x"), (std::vector<std::string>{BuildState(1), BuildNick("x")}));
    EXPECT_EQ(c.h.core->user().presence, kFree);
}

TEST(TypedCommands, HelpListsTheCommandsOrOneSyntax) {
    ConnectedCore c;
    c.Run("/help");
    auto texts = c.h.LogTexts();
    // From the heading to the "/kick" line, plain help writes 23 rows; "/help join" writes two
    // rows, a heading and the syntax line.
    EXPECT_EQ(texts[texts.size() - 23], "Quick Help.");
    EXPECT_EQ(texts[texts.size() - 12], "/ver - show Quorix Client version");
    EXPECT_EQ(texts.back(), "/kick - kick user from selected channel");
    c.Run("/help join");
    texts = c.h.LogTexts();
    EXPECT_EQ(texts[texts.size() - 2], "Command parameters:");
    EXPECT_EQ(texts.back(), "/join <channel> <topic> <key>");
}

TEST(TypedCommands, JoinWhileDisconnectedSendsNothing) {
    CoreHarness h("[user]\nNickname=me\n");
    // Without a connection the echo is the last row, and no "Joining..." line follows it.
    h.core->RunCommandLine("/join lobby");
    EXPECT_EQ(h.LogTexts().back(), "<command> /join lobby");
}

TEST(TypedCommands, ColourAndSexAreStoredAndSaved) {
    ConnectedCore c;
    c.Run("/color 65280");
    c.Run("/sex male");
    EXPECT_EQ(c.h.core->user().color, 65280u);
    EXPECT_EQ(c.h.core->user().sex, 1);
    // The values are read back from the settings file with the core's own protector, which shows
    // both commands saved them to the file.
    const ClientSettings saved = LoadSettings(c.h.core->folders().settingsFile(), &c.h.core->protector());
    EXPECT_EQ(saved.color, 65280u);
    EXPECT_EQ(saved.sex, 1);
}

}  // namespace
}  // namespace quorix::client
