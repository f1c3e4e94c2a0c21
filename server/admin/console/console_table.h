#pragma once
// The administration's one command table, for the console and for telnet:
// each command is declared once with its word, how the console matches it,
// whether and how telnet runs it, and its operation. And the console's line
// rules: spaces trimmed, the first word upper-cased, then the commands tried
// in table order, exact commands on the whole line and prefix commands on
// its beginning.

#include "server/admin/console/admin_host.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorix::server {

// Exact: the whole line is the word. Prefix: the line begins with the word;
// the argument follows one more character. Word: the word alone, or the
// word, a space and an argument (HELP and HELP <command>).
enum class ConsoleMatch { Exact, Prefix, Word };
// Telnet: not offered (the console's own commands), or offered with its
// answer sent as it is, or with CR LF after it.
enum class TelnetUse { None, Answer, AnswerLine };

struct AdminCommand {
    std::string_view word;
    ConsoleMatch match;
    TelnetUse telnet;
    AdminOperation operation;
    // What HELP <word> shows: how to type it and what it does.
    std::string_view syntax;
    std::string_view about;
    // A command that takes an argument: telnet logs it after the word.
    bool takesArgument() const { return match != ConsoleMatch::Exact; }
};
using ConsoleCommand = AdminCommand;

std::span<const AdminCommand> AdminCommands();
std::span<const AdminCommand> ConsoleCommands();

struct MatchedLine {
    const ConsoleCommand* command = nullptr;
    std::string argument;  // prefix commands only
    std::string echo;      // "<Command>:" line written before the operation
};

// The command of the table whose word is `word` (already upper-cased).
const AdminCommand* FindAdminCommand(std::string_view word);

// Applies the line rules; nullopt for a line that is no command.
std::optional<MatchedLine> MatchConsoleLine(std::string_view typed);

}  // namespace quorix::server
