#include "server/admin/statistics_view/stat_command.h"

#include "server/core/server_engine.h"

namespace quorix::server {

std::string ShowStatistics(AdminContext& cx, std::string_view) {
    std::string text = "STAT: command not available in this server build";
    cx.server.protocol(text, false);
    return text;
}

}  // namespace quorix::server
