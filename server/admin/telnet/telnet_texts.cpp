/*
 * Builds the texts a telnet administrator sees: the greeting after the password, the quick help
 * list and the help of a single command, every line ending in CR LF. The single-command help first
 * checks the session's own commands, then the shared command table. It accepts a table entry only
 * if telnet runs it or the session runs it itself, as with DOWN.
 */
#include "server/admin/telnet/telnet_texts.h"

#include "common/date_time.h"
#include "common/text.h"
#include "server/admin/console/console_table.h"
#include "server/admin/console/help_texts.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"
#include "server/core/version.h"

#include <algorithm>
#include <iterator>

namespace quorix::server {

std::string TelnetGreeting(ServerEngine& server) {
    const std::string rule(55, '=');
    const ServerSettings& s = server.settings();
    // The first character of VersionLine is dropped and replaced by "V"; the user and channel
    // counts are read from the live server state when the greeting is built.
    return "Welcome to -=Quorix=- Server\r\n"
           "V" + VersionLine().substr(1) + "\r\n" +
           rule + "\r\n" +
           "Server name - " + s.name + ", started at " + datetime::FormatDateTime(server.stats.serverStartTime) + "\r\n" +
           "Administrator - " + s.admin + "\r\n" +
           "E-Mail: " + s.email + " WWW: " + s.url + "\r\n" +
           rule + "\r\n" +
           "Connected users - " + std::to_string(server.state().userCount()) +
           ", channels - " + std::to_string(server.state().channelCount()) + "\r\n\r\n" +
           "For help type \"HELP\" and hit <Enter>\r\n"
           "Good luck!\r\n";
}

std::string TelnetHelpText() {
    static const char* const kLines[] = {
        "  HELP,HLP,? - this info",
        "  START      - start server",
        "  STOP       - stop server",
        "  RESTART    - restart server",
        "  DOWN       - stop server and close it",
        "  ULIST      - show list & quick info about linked users",
        "  CLIST      - show list & quick info about created channels",
        "  WHOIS      - show complete info about linked user",
        "  VARS       - show list of server system variables",
        "  GETVAR     - get value of the system variable",
        "  SETVAR     - set value to the system variable",
        "  STORECONF  - save server configuration to disk",
        "  LOADCONF   - load server configuration from disk",
        "  STAT       - show statistics of the server",
        "  OP         - give operator status to selected user",
        "  DEOP       - take operator status for the selected user",
        "  KICK       - kick user from channel",
        "  KILL       - kill and disconnect selected user",
        "  KILLALL    - kill and disconnect all users",
        "  TOPIC      - change topic in the selected channel",
        "  INFO       - show info about selected channel",
        "  VERSERV    - return version of Quorix server",
        "  DELCHAN    - delete selected channel",
        "  SAY        - send message to selected channel",
        "  JOIN       - join user to selected channel",
        "  PING       - ping selected user",
        "  CERT       - show the TLS certificate; CERT RELOAD reads it again",
        nullptr,  // the rule above EXIT
        "  EXIT       - close Telnet session",
    };
    std::string text = "Quick Help. For detalized help type: HELP <command>\r\n\r\n";
    // Null entries become a rule of 44 dashes; each entry, rule included, ends with CR LF.
    for (const char* line : kLines) text += (line ? std::string(line) : std::string(44, '-')) + "\r\n";
    return text;
}

namespace {

// The commands of the session itself, beside those of the command table
// that telnet runs. DOWN is the table's, run by the session.
struct SessionCommandHelp {
    std::string_view word, syntax, about;
};
// These entries are checked before the command table, so HELP for one of these words never reaches
// FindAdminCommand.
constexpr SessionCommandHelp kSessionCommands[] = {
    {"HELP", "HELP [<command>]", "quick help of every command, or the help of one command (also HLP and ?)"},
    {"HLP", "HLP [<command>]", "the same as HELP"},
    {"?", "? [<command>]", "the same as HELP"},
    {"EXIT", "EXIT", "close this Telnet session"},
    {"MESS", "MESS <text>", "show the text to the operator at the server in a message box"},
    {"INP", "INP <caption>", "ask the operator at the server for an answer in an input box; the answer comes back"},
};
// Table words whose help is shown even when the table does not mark them for telnet, because the
// session runs them itself.
constexpr std::string_view kSessionTableWords[] = {"DOWN"};

}  // namespace

std::string TelnetCommandHelp(std::string_view argument) {
    // The argument is trimmed and upper-cased the same way as a command word, so "help kick "
    // finds KICK.
    const std::string word = text::ToUpper1251(text::Trim(argument));
    for (const SessionCommandHelp& c : kSessionCommands)
        if (c.word == word) return CommandHelpText(c.syntax, c.about);
    const AdminCommand* command = FindAdminCommand(word);
    const bool sessionRuns = std::ranges::find(kSessionTableWords, word) != std::end(kSessionTableWords);
    // A table command that neither telnet nor the session runs gets the same unknown-parameter
    // answer as a word missing from the table.
    if (command && (command->telnet != TelnetUse::None || sessionRuns)) return CommandHelpText(*command);
    // The error text is followed by the normalized word in quotes; for example, HELP foo gives the
    // error text and "FOO".
    return ErrorText(kErrorUnknownParameter) + " \"" + word + "\"";
}

}  // namespace quorix::server
