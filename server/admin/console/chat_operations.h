#pragma once
// The administration commands that act on users and channels through the
// chat core's operations: OP, DEOP, KICK, KILL, TOPIC, INFO, DELCHAN, SAY,
// JOIN, PING, OFF, REN and VERSERV.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

std::string GiveOperatorCommand(AdminContext& cx, std::string_view argument);
std::string TakeOperatorCommand(AdminContext& cx, std::string_view argument);
std::string KickUserCommand(AdminContext& cx, std::string_view argument);
std::string KillUserCommand(AdminContext& cx, std::string_view argument);
std::string TopicCommand(AdminContext& cx, std::string_view argument);
std::string InfoCommand(AdminContext& cx, std::string_view argument);
std::string DelChanCommand(AdminContext& cx, std::string_view argument);
std::string HistoryCommand(AdminContext& cx, std::string_view argument);
std::string SayCommand(AdminContext& cx, std::string_view argument);
std::string JoinCommand(AdminContext& cx, std::string_view argument);
std::string PingUserCommand(AdminContext& cx, std::string_view argument);
std::string SwitchOffUserCommand(AdminContext& cx, std::string_view argument);
std::string RenameUserCommand(AdminContext& cx, std::string_view argument);
std::string VerservCommand(AdminContext& cx, std::string_view argument);

}  // namespace quorix::server
