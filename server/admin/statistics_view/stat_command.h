#pragma once
// STAT of the console and telnet: the statistics summary, CMD, USR, FLUSH
// and CLEAR. Every answer is written to the log window without time stamp.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

std::string ShowStatistics(AdminContext& cx, std::string_view argument);

}  // namespace quorix::server
