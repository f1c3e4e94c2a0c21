#pragma once
// HELP and ABOUT of the console.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

// The console's quick help, written without time stamp.
std::string ShowHelp(AdminContext& cx, std::string_view argument);
// The banner also shown at program start, written without time stamp.
std::string ShowBanner(AdminContext& cx, std::string_view argument);

std::string ConsoleHelpText();
std::string BannerText();

}  // namespace quorix::server
