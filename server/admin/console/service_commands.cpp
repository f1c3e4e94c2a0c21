#include "server/admin/console/service_commands.h"

#include "server/core/moderation.h"
#include "server/core/server_engine.h"

namespace quorix::server {

std::string StartCommand(AdminContext& cx, std::string_view) { return cx.server.StartService(); }
std::string StopCommand(AdminContext& cx, std::string_view) { return cx.server.StopService(); }
std::string RestartCommand(AdminContext& cx, std::string_view) { return cx.server.RestartService(); }

std::string DownCommand(AdminContext& cx, std::string_view) {
    cx.host.CloseProgram();
    return std::string();
}

std::string ClsCommand(AdminContext& cx, std::string_view) {
    cx.host.ClearLogWindow();
    return std::string();
}

std::string KillAllUsers(AdminContext& cx, std::string_view) {
    std::string answer;
    // Closing is deferred to the end of the event-loop pass, so the table
    // stays as it is while we walk it.
    for (const auto& u : cx.server.state().users()) {
        if (!answer.empty()) answer += "\r\n";
        answer += "User \"" + u->nickname + "\" killed";
        // Users with a connection go as KILL takes them (line logged).
        if (u->connection != net::kNoConnection && cx.server.sockets().IsOpen(u->connection))
            KillUser(cx.server, u->nickname);
    }
    return answer;
}

std::string ManCommand(AdminContext& cx, std::string_view word) {
    if (word == "MAN") cx.server.protocol("-= MAN command help =-", false);
    return std::string();
}

}  // namespace quorix::server
