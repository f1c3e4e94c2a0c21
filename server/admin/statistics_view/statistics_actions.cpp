/*
 * Flushes, clears and saves the request statistics. After a flush or a clear it puts the
 * dashboard's four message figures back to no value.
 */
#include "server/admin/statistics_view/statistics_actions.h"

#include "server/core/accounts/chat_services.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

void ClearMessageFigures(ServerEngine& server) {
    Dashboard& board = server.mutableDashboard();
    // NotifyDashboard is called after the four figures change.
    board.sms = board.privates = board.messages = board.broadcasts = kNoValue;
    server.NotifyDashboard();
}

}  // namespace

FlushResult RefreshStatistics(ServerEngine& server) {
    // Before the statistics are loaded nothing is touched, not even the dashboard.
    if (!server.services().requestStatistics.loaded()) return FlushResult::NotStarted;
    ClearMessageFigures(server);
    return server.SaveRequestStatistics() ? FlushResult::Saved : FlushResult::NotWritten;  // flush, then write
}

void ClearStatistics(ServerEngine& server) {
    server.services().requestStatistics.ResetCommandStatistics();
    ClearMessageFigures(server);
    // A write failure is only logged by SaveStatistics, not returned to the caller.
    SaveStatistics(server);
}

void SaveStatistics(ServerEngine& server) {
    const std::filesystem::path file = server.DataFile("commands.stat");
    if (!server.services().requestStatistics.SaveCommandStatistics(file))
        server.protocol("Cannot write file \"" + file.string() + "\"");
}

}  // namespace quorix::server
