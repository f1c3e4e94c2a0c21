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

// Order matters: prefix commands need no space after the word, so KILLALL
// must come before KILL, and STATUS runs STAT with the argument S.
constexpr std::array kCommands = {
    ConsoleCommand{"START", Exact, StartCommand},
    ConsoleCommand{"STOP", Exact, StopCommand},
    ConsoleCommand{"ULIST", Exact, ListUsers},
    ConsoleCommand{"DOWN", Exact, DownCommand},
    ConsoleCommand{"HELP", Exact, ShowHelp},
    ConsoleCommand{"CLS", Exact, ClsCommand},
    ConsoleCommand{"WHOIS", Prefix, WhoisText},
    ConsoleCommand{"ABOUT", Exact, ShowBanner},
    ConsoleCommand{"CLIST", Exact, ListChannels},
    ConsoleCommand{"RESTART", Exact, RestartCommand},
    ConsoleCommand{"VARS", Exact, VarsCommand},
    ConsoleCommand{"GETVAR", Prefix, GetVarCommand},
    ConsoleCommand{"SETVAR", Prefix, SetVarCommand},
    ConsoleCommand{"STORECONF", Exact, StoreConfCommand},
    ConsoleCommand{"LOADCONF", Exact, LoadConfCommand},
    ConsoleCommand{"STAT", Prefix, ShowStatistics},
    ConsoleCommand{"KILLALL", Exact, KillAllUsers},
    ConsoleCommand{"KILL", Prefix, KillUserCommand},
    ConsoleCommand{"OP", Prefix, GiveOperatorCommand},
    ConsoleCommand{"DEOP", Prefix, TakeOperatorCommand},
    ConsoleCommand{"KICK", Prefix, KickUserCommand},
    ConsoleCommand{"TOPIC", Prefix, TopicCommand},
    ConsoleCommand{"INFO", Prefix, InfoCommand},
    ConsoleCommand{"VERSERV", Exact, VerservCommand},
    ConsoleCommand{"DELCHAN", Prefix, DelChanCommand},
    ConsoleCommand{"SAY", Prefix, SayCommand},
    ConsoleCommand{"JOIN", Prefix, JoinCommand},
    ConsoleCommand{"PING", Prefix, PingUserCommand},
    ConsoleCommand{"OFF", Prefix, SwitchOffUserCommand},
    ConsoleCommand{"REN", Prefix, RenameUserCommand},
    ConsoleCommand{"MAN", Prefix, ManCommand},
};

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::span<const ConsoleCommand> ConsoleCommands() { return kCommands; }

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
