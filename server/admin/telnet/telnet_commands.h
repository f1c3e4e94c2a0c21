#pragma once
// Telnet's view of the administration's command table (console_table.h):
// the commands offered on telnet, matched as whole upper-cased words. EXIT,
// DOWN, HELP, MESS and INP belong to the session and are handled there.

#include "server/admin/console/console_table.h"

#include <string>
#include <string_view>

namespace quorix::server {

using TelnetCommand = AdminCommand;

const TelnetCommand* FindTelnetCommand(std::string_view word);

// The command word of a line: the text before its first space, upper-cased
// and stripped of blanks and control characters at both ends; and the
// argument after that space (case and spaces kept).
struct TelnetLine {
    std::string word;
    std::string argument;
};
TelnetLine SplitTelnetLine(std::string_view line);

}  // namespace quorix::server
