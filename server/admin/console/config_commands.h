#pragma once
// VARS, GETVAR, SETVAR, STORECONF and LOADCONF as administration commands:
// the system-variable operations plus what each writes to the log window.
// And CERT: the TLS certificate in use, read again with CERT RELOAD.

#include "server/admin/console/admin_host.h"

#include <string>
#include <string_view>

namespace quorix::server {

std::string VarsCommand(AdminContext& cx, std::string_view argument);       // no time stamp
std::string GetVarCommand(AdminContext& cx, std::string_view argument);     // no time stamp
std::string SetVarCommand(AdminContext& cx, std::string_view argument);     // not written
std::string StoreConfCommand(AdminContext& cx, std::string_view argument);  // time stamp
std::string LoadConfCommand(AdminContext& cx, std::string_view argument);   // time stamp
std::string CertCommand(AdminContext& cx, std::string_view argument);       // time stamp

}  // namespace quorix::server
