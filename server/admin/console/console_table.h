#pragma once
// The console's command table and its line rules: spaces trimmed, the first
// word upper-cased, then the commands tried in table order, exact commands
// on the whole line and prefix commands on its beginning.

#include "server/admin/console/admin_host.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorix::server {

enum class ConsoleMatch { Exact, Prefix };

struct ConsoleCommand {
    std::string_view word;
    ConsoleMatch match;
    AdminOperation operation;
};

std::span<const ConsoleCommand> ConsoleCommands();

struct MatchedLine {
    const ConsoleCommand* command = nullptr;
    std::string argument;  // prefix commands only
    std::string echo;      // "<Command>:" line written before the operation
};

// Applies the line rules; nullopt for a line that is no command.
std::optional<MatchedLine> MatchConsoleLine(std::string_view typed);

}  // namespace quorix::server
