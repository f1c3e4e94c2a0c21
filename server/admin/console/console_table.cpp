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
// argument S. Telnet takes whole words, where order does not matter.
constexpr std::array kCommands = {
    ConsoleCommand{"START", Exact, TelnetUse::Answer, StartCommand},
    ConsoleCommand{"STOP", Exact, TelnetUse::Answer, StopCommand},
    ConsoleCommand{"ULIST", Exact, TelnetUse::AnswerLine, ListUsers},
    ConsoleCommand{"DOWN", Exact, TelnetUse::None, DownCommand},
    ConsoleCommand{"HELP", Exact, TelnetUse::None, ShowHelp},
    ConsoleCommand{"CLS", Exact, TelnetUse::None, ClsCommand},
    ConsoleCommand{"WHOIS", Prefix, TelnetUse::AnswerLine, WhoisText},
    ConsoleCommand{"ABOUT", Exact, TelnetUse::None, ShowBanner},
    ConsoleCommand{"CLIST", Exact, TelnetUse::AnswerLine, ListChannels},
    ConsoleCommand{"RESTART", Exact, TelnetUse::Answer, RestartCommand},
    ConsoleCommand{"VARS", Exact, TelnetUse::AnswerLine, VarsCommand},
    ConsoleCommand{"GETVAR", Prefix, TelnetUse::AnswerLine, GetVarCommand},
    ConsoleCommand{"SETVAR", Prefix, TelnetUse::AnswerLine, SetVarCommand},
    ConsoleCommand{"STORECONF", Exact, TelnetUse::AnswerLine, StoreConfCommand},
    ConsoleCommand{"LOADCONF", Exact, TelnetUse::AnswerLine, LoadConfCommand},
    ConsoleCommand{"CERT", Prefix, TelnetUse::AnswerLine, CertCommand},
    ConsoleCommand{"STAT", Prefix, TelnetUse::AnswerLine, ShowStatistics},
    ConsoleCommand{"KILLALL", Exact, TelnetUse::AnswerLine, KillAllUsers},
    ConsoleCommand{"KILL", Prefix, TelnetUse::AnswerLine, KillUserCommand},
    ConsoleCommand{"OP", Prefix, TelnetUse::AnswerLine, GiveOperatorCommand},
    ConsoleCommand{"DEOP", Prefix, TelnetUse::AnswerLine, TakeOperatorCommand},
    ConsoleCommand{"KICK", Prefix, TelnetUse::AnswerLine, KickUserCommand},
    ConsoleCommand{"TOPIC", Prefix, TelnetUse::AnswerLine, TopicCommand},
    ConsoleCommand{"INFO", Prefix, TelnetUse::AnswerLine, InfoCommand},
    ConsoleCommand{"VERSERV", Exact, TelnetUse::AnswerLine, VerservCommand},
    ConsoleCommand{"DELCHAN", Prefix, TelnetUse::AnswerLine, DelChanCommand},
    ConsoleCommand{"SAY", Prefix, TelnetUse::AnswerLine, SayCommand},
    ConsoleCommand{"JOIN", Prefix, TelnetUse::AnswerLine, JoinCommand},
    ConsoleCommand{"PING", Prefix, TelnetUse::AnswerLine, PingUserCommand},
    ConsoleCommand{"OFF", Prefix, TelnetUse::None, SwitchOffUserCommand},
    ConsoleCommand{"REN", Prefix, TelnetUse::None, RenameUserCommand},
    ConsoleCommand{"MAN", Prefix, TelnetUse::None, ManCommand},
};

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::span<const AdminCommand> AdminCommands() { return kCommands; }
std::span<const AdminCommand> ConsoleCommands() { return kCommands; }

std::optional<MatchedLine> MatchConsoleLine(std::string_view typed) {
    std::string_view trimmed = TrimSpaces(typed);
    std::size_t space = trimmed.find(' ');
    std::string line = text::ToUpper1251(trimmed.substr(0, space));
    if (space != std::string_view::npos) line += trimmed.substr(space);

    for (const ConsoleCommand& c : kCommands) {
        MatchedLine m;
        m.command = &c;
        if (c.match == Exact) {
            if (line != c.word) continue;
            m.echo = "<Command>:" + std::string(c.word);
        } else {
            if (!line.starts_with(c.word)) continue;
            // The word and one more character (normally the space) go.
            m.argument = line.size() > c.word.size() ? line.substr(c.word.size() + 1) : std::string();
            m.echo = "<Command>:" + std::string(c.word) + " " + m.argument;
        }
        return m;
    }
    return std::nullopt;
}

}  // namespace quorix::server
