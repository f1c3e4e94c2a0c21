/*
 * Runs one typed console line. MatchConsoleLine picks the command, the echo goes to the log, the
 * operation runs with the shared server and host context, and the line joins the history. The
 * history is loaded from and saved to history.tmp in the settings' temp folder.
 */
#include "server/admin/console.h"

#include "server/admin/console/console_table.h"
#include "server/core/server_engine.h"

namespace quorix::server {

Console::Console(ServerEngine& server, AdminHost& host) : cx_{server, host} {}

bool Console::RunLine(std::string_view typed) {
    std::optional<MatchedLine> line = MatchConsoleLine(typed);
    if (!line) return false;
    // Held before the operation runs: the operation may end the program.
    std::string asTyped(typed);
    cx_.server.protocol(line->echo, true);
    line->command->operation(cx_, line->argument);
    // The line is added only after its operation has run, and only when it matched a command.
    history_.AddToHistory(asTyped);
    return true;
}

std::filesystem::path Console::HistoryFile() const {
    return cx_.server.settings().TempFile(cx_.server.programDir(), "history.tmp");
}

void Console::LoadHistory() { history_.LoadHistory(HistoryFile()); }

bool Console::SaveHistory() {
    if (history_.SaveHistory(HistoryFile())) return true;
    cx_.server.protocol("Cannot write the command history to " + HistoryFile().string());
    return false;
}

}  // namespace quorix::server
