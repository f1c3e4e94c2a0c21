#include "server/admin/telnet/telnet_commands.h"

#include "common/text.h"
#include "server/admin/console/chat_operations.h"
#include "server/admin/console/config_commands.h"
#include "server/admin/console/listing_commands.h"
#include "server/admin/console/service_commands.h"
#include "server/admin/statistics_view/stat_command.h"

#include <array>

namespace quorix::server {

namespace {

constexpr std::array kCommands = {
    TelnetCommand{"START", false, false, StartCommand},
    TelnetCommand{"STOP", false, false, StopCommand},
    TelnetCommand{"RESTART", false, false, RestartCommand},
    TelnetCommand{"CLIST", false, true, ListChannels},
    TelnetCommand{"ULIST", false, true, ListUsers},
    TelnetCommand{"WHOIS", true, true, WhoisText},
    TelnetCommand{"VARS", false, true, VarsCommand},
    TelnetCommand{"GETVAR", true, true, GetVarCommand},
    TelnetCommand{"SETVAR", true, true, SetVarCommand},
    TelnetCommand{"STORECONF", false, true, StoreConfCommand},
    TelnetCommand{"LOADCONF", false, true, LoadConfCommand},
    TelnetCommand{"STAT", true, true, ShowStatistics},
    TelnetCommand{"KILLALL", false, true, KillAllUsers},
    TelnetCommand{"KILL", true, true, KillUserCommand},
    TelnetCommand{"OP", true, true, GiveOperatorCommand},
    TelnetCommand{"DEOP", true, true, TakeOperatorCommand},
    TelnetCommand{"KICK", true, true, KickUserCommand},
    TelnetCommand{"TOPIC", true, true, TopicCommand},
    TelnetCommand{"INFO", true, true, InfoCommand},
    TelnetCommand{"VERSERV", false, true, VerservCommand},
    TelnetCommand{"DELCHAN", true, true, DelChanCommand},
    TelnetCommand{"SAY", true, true, SayCommand},
    TelnetCommand{"JOIN", true, true, JoinCommand},
    TelnetCommand{"PING", true, true, PingUserCommand},
};

}  // namespace

const TelnetCommand* FindTelnetCommand(std::string_view word) {
    for (const TelnetCommand& c : kCommands)
        if (c.word == word) return &c;
    return nullptr;
}

TelnetLine SplitTelnetLine(std::string_view line) {
    std::size_t space = line.find(' ');
    TelnetLine split;
    split.word = text::ToUpper1251(text::Trim(line.substr(0, space)));
    if (space != std::string_view::npos) split.argument = line.substr(space + 1);
    return split;
}

}  // namespace quorix::server
