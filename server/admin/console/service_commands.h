#pragma once
// Commands on the service and the program: START, STOP, RESTART, DOWN, CLS,
// KILLALL and MAN.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

std::string StartCommand(AdminContext& cx, std::string_view argument);
std::string StopCommand(AdminContext& cx, std::string_view argument);
std::string RestartCommand(AdminContext& cx, std::string_view argument);
// Asks the host to close the program; no answer.
std::string DownCommand(AdminContext& cx, std::string_view argument);
std::string ClsCommand(AdminContext& cx, std::string_view argument);
// Closes every user's connection; one "killed" line per online user.
std::string KillAllUsers(AdminContext& cx, std::string_view argument);
std::string ManCommand(AdminContext& cx, std::string_view argument);

}  // namespace quorix::server
