#pragma once
// ULIST, CLIST and WHOIS of the console and telnet.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

struct tuser;

// Every online user with address, host and port; written with a time stamp.
std::string ListUsers(AdminContext& cx, std::string_view argument);
// Every channel with topic, masked key and member count; with a time stamp.
std::string ListChannels(AdminContext& cx, std::string_view argument);
// Everything known about one online user (nick compared with case); the
// answer, or the unknown-user error, is written without time stamp.
std::string WhoisText(AdminContext& cx, std::string_view nick);

// The WHOIS block of one user as of `now`.
std::string WhoisBlock(const tuser& u, double now);

}  // namespace quorix::server
