/*
 * Finds telnet's commands in the shared command table and splits a typed line into an upper-cased
 * command word and its untouched argument.
 */
#include "server/admin/telnet/telnet_commands.h"

#include "common/text.h"
#include "server/admin/console/console_table.h"

namespace quorix::server {

const TelnetCommand* FindTelnetCommand(std::string_view word) {
    for (const AdminCommand& c : AdminCommands())
        if (c.telnet != TelnetUse::None && c.word == word) return &c;
    return nullptr;
}

TelnetLine SplitTelnetLine(std::string_view line) {
    std::size_t space = line.find(' ');
    TelnetLine split;
    split.word = text::ToUpper1251(text::Trim(line.substr(0, space)));
    // With no space the argument stays empty, and only the first space is consumed, so further
    // spaces stay in the argument.
    if (space != std::string_view::npos) split.argument = line.substr(space + 1);
    return split;
}

}  // namespace quorix::server
