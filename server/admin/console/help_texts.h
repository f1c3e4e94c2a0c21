#pragma once
// HELP and ABOUT of the console.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

struct AdminCommand;

// HELP: the console's quick help, or with a command word the help of that
// command; written without time stamp.
std::string ShowHelp(AdminContext& cx, std::string_view argument);
// The banner also shown at program start, written without time stamp.
std::string ShowBanner(AdminContext& cx, std::string_view argument);

std::string ConsoleHelpText();
// How to type one command and what it does.
std::string CommandHelpText(std::string_view syntax, std::string_view about);
std::string CommandHelpText(const AdminCommand& command);
// The help of the command named by `argument` (any case, spaces around it
// ignored), or error text 19 and the word when no command has that word.
std::string CommandHelpOrError(std::string_view argument);
std::string BannerText();

}  // namespace quorix::server
