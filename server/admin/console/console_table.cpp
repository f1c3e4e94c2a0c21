/*
 * Declares the administration command table as one constant array, plus the two lookups over it.
 * MatchConsoleLine normalises a typed console line and walks the array in order, returning the
 * first entry whose match kind fits, together with its argument and echo line. FindAdminCommand
 * compares a ready upper-cased word against every entry, so it finds commands of any match kind or
 * telnet use. AdminCommands and ConsoleCommands expose the same array.
 */
#include "server/admin/console/console_table.h"

#include "common/text.h"
#include "server/admin/console/chat_operations.h"
#include "server/admin/console/config_commands.h"
#include "server/admin/console/help_texts.h"
#include "server/admin/console/listing_commands.h"
#include "server/admin/console/service_commands.h"
#include "server/admin/statistics_view/stat_command.h"

#include <array>

namespace quorix::server {

namespace {

using enum ConsoleMatch;

// Order matters on the console: prefix commands need no space after the
// word, so KILLALL must come before KILL, and STATUS runs STAT with the
// argument S. Telnet takes whole words, where order does not matter. A
// channel argument may be written with or without its "#" or "&".
constexpr std::array kCommands = {
    ConsoleCommand{"START", Exact, TelnetUse::Answer, StartCommand, "START", "start the chat service"},
    ConsoleCommand{"STOP", Exact, TelnetUse::Answer, StopCommand, "STOP",
                   "stop the chat service; every user is disconnected"},
    ConsoleCommand{"ULIST", Exact, TelnetUse::AnswerLine, ListUsers, "ULIST",
                   "list the linked users with their address, host and port"},
    ConsoleCommand{"DOWN", Exact, TelnetUse::None, DownCommand, "DOWN", "stop the server and close the program"},
    ConsoleCommand{"HELP", Word, TelnetUse::None, ShowHelp, "HELP [<command>]",
                   "quick help of every command, or the help of one command"},
    ConsoleCommand{"CLS", Exact, TelnetUse::None, ClsCommand, "CLS", "clear the log window"},
    ConsoleCommand{"WHOIS", Prefix, TelnetUse::AnswerLine, WhoisText, "WHOIS <nick>",
                   "complete information about a linked user"},
    ConsoleCommand{"ABOUT", Exact, TelnetUse::None, ShowBanner, "ABOUT", "show copyrights and version"},
    ConsoleCommand{"CLIST", Exact, TelnetUse::AnswerLine, ListChannels, "CLIST",
                   "list the created channels with their topic, key and number of users"},
    ConsoleCommand{"RESTART", Exact, TelnetUse::Answer, RestartCommand, "RESTART",
                   "stop the chat service, read server.ini again, start again when autostart is on and "
                   "reload the registered users and operators"},
    ConsoleCommand{"VARS", Exact, TelnetUse::AnswerLine, VarsCommand, "VARS", "list the system variables"},
    ConsoleCommand{"GETVAR", Prefix, TelnetUse::AnswerLine, GetVarCommand, "GETVAR <$NAME>",
                   "show the value of a system variable"},
    ConsoleCommand{"SETVAR", Prefix, TelnetUse::AnswerLine, SetVarCommand, "SETVAR <$NAME>=<value>",
                   "set a system variable (only $PORT can be set; it is kept in memory)"},
    ConsoleCommand{"STORECONF", Exact, TelnetUse::AnswerLine, StoreConfCommand, "STORECONF",
                   "save the server configuration to server.ini"},
    ConsoleCommand{"LOADCONF", Exact, TelnetUse::AnswerLine, LoadConfCommand, "LOADCONF",
                   "load the server configuration from server.ini"},
    ConsoleCommand{"CERT", Prefix, TelnetUse::AnswerLine, CertCommand, "CERT [RELOAD]",
                   "the fingerprint of the TLS certificate; RELOAD reads the certificate and key again"},
    ConsoleCommand{"STAT", Prefix, TelnetUse::AnswerLine, ShowStatistics, "STAT [CMD|USR|FLUSH|CLEAR]",
                   "server statistics; CMD per request kind, USR per linked user, FLUSH saves them, CLEAR "
                   "clears them"},
    ConsoleCommand{"KILLALL", Exact, TelnetUse::AnswerLine, KillAllUsers, "KILLALL",
                   "kill and disconnect every user"},
    ConsoleCommand{"KILL", Prefix, TelnetUse::AnswerLine, KillUserCommand, "KILL <nick>",
                   "kill and disconnect a user"},
    ConsoleCommand{"OP", Prefix, TelnetUse::AnswerLine, GiveOperatorCommand, "OP <nick> <channel>",
                   "give a user operator status in a channel"},
    ConsoleCommand{"DEOP", Prefix, TelnetUse::AnswerLine, TakeOperatorCommand, "DEOP <nick> <channel>",
                   "take operator status in a channel from a user"},
    ConsoleCommand{"KICK", Prefix, TelnetUse::AnswerLine, KickUserCommand, "KICK <nick> <channel> [<reason>]",
                   "kick a user from a channel"},
    ConsoleCommand{"TOPIC", Prefix, TelnetUse::AnswerLine, TopicCommand, "TOPIC <channel> [<topic>]",
                   "change the topic of a channel"},
    ConsoleCommand{"INFO", Prefix, TelnetUse::AnswerLine, InfoCommand, "INFO <channel>",
                   "information about a channel and its users"},
    ConsoleCommand{"VERSERV", Exact, TelnetUse::AnswerLine, VerservCommand, "VERSERV",
                   "the version of the server"},
    ConsoleCommand{"DELCHAN", Prefix, TelnetUse::AnswerLine, DelChanCommand, "DELCHAN <channel>",
                   "delete a channel, kicking every user in it"},
    ConsoleCommand{"HISTORY", Prefix, TelnetUse::AnswerLine, HistoryCommand, "HISTORY CLEAR <channel>",
                   "forget what a channel's history holds"},
    ConsoleCommand{"SAY", Prefix, TelnetUse::AnswerLine, SayCommand, "SAY <channel> <message>",
                   "send a message from SERVER to a channel"},
    ConsoleCommand{"JOIN", Prefix, TelnetUse::AnswerLine, JoinCommand, "JOIN <nick> <channel>",
                   "join a user to a channel (a new name creates the channel)"},
    ConsoleCommand{"PING", Prefix, TelnetUse::AnswerLine, PingUserCommand, "PING <nick>", "ping a user"},
    ConsoleCommand{"OFF", Prefix, TelnetUse::None, SwitchOffUserCommand, "OFF <nick>",
                   "make a user's client end its session"},
    ConsoleCommand{"REN", Prefix, TelnetUse::None, RenameUserCommand, "REN <nick> <new nick>",
                   "make a user's client take another nickname"},
    ConsoleCommand{"MAN", Prefix, TelnetUse::None, ManCommand, "MAN MAN", "the manual's title"},
};

// Only the space character is trimmed; tabs and a trailing CR or LF stay part of the line.
std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::span<const AdminCommand> AdminCommands() { return kCommands; }
// This is the same array as AdminCommands: the console and the administration share one table, and
// ConsoleCommand is only another name for AdminCommand.
std::span<const AdminCommand> ConsoleCommands() { return kCommands; }

// The comparison is exact and case-sensitive, so the caller upper-cases the word. The first entry
// with that word wins, and nullptr means none has it.
const AdminCommand* FindAdminCommand(std::string_view word) {
    for (const AdminCommand& c : kCommands)
        if (c.word == word) return &c;
    return nullptr;
}

std::optional<MatchedLine> MatchConsoleLine(std::string_view typed) {
    // Example: "  kick Bob #room " trims to "kick Bob #room" and becomes "KICK Bob #room". Only
    // the first word changes case, so nicknames, channels and messages keep theirs.
    std::string_view trimmed = TrimSpaces(typed);
    std::size_t space = trimmed.find(' ');
    // When there is no space, substr with npos takes the whole line, so all of it is upper-cased.
    std::string line = text::ToUpper1251(trimmed.substr(0, space));
    if (space != std::string_view::npos) line += trimmed.substr(space);

    // An empty or unknown line fits no entry: Exact needs equality, and Prefix and Word need the
    // word at the start.
    for (const ConsoleCommand& c : kCommands) {
        MatchedLine m;
        m.command = &c;
        // An Exact entry, or a Word entry typed alone, must equal the whole line and gets no
        // argument. A Word entry followed by more text falls to the next branch.
        if (c.match == Exact || (c.match == Word && line == c.word)) {
            if (line != c.word) continue;
            m.echo = "<Command>:" + std::string(c.word);
        } else if (c.match == Word) {
            // Word needs a space right after the word: "HELP KICK" gives the argument "KICK",
            // while "HELPKICK" fits no entry.
            if (!line.starts_with(std::string(c.word) + " ")) continue;
            m.argument = line.substr(c.word.size() + 1);
            m.echo = "<Command>:" + std::string(c.word) + " " + m.argument;
        } else {
            // Prefix needs no space: "KILL Bob" gives "Bob", while "killbob" becomes KILLBOB and
            // gives "OB". A line equal to the word gives an empty argument.
            if (!line.starts_with(c.word)) continue;
            // The word and one more character (normally the space) go.
            m.argument = line.size() > c.word.size() ? line.substr(c.word.size() + 1) : std::string();
            // With an empty argument the echo ends in a space, as in "<Command>:STAT ".
            m.echo = "<Command>:" + std::string(c.word) + " " + m.argument;
        }
        // m.command points into the static table, so the result stays valid for the life of the
        // program.
        return m;
    }
    return std::nullopt;
}

}  // namespace quorix::server
