#pragma once
// The console command language: the line typed under the log window (or on
// the headless server's standard input), its echo, the command's operation
// and the command history kept in history.tmp.

#include "server/admin/console/admin_host.h"
#include "server/admin/console/command_history.h"

#include <filesystem>
#include <string_view>

namespace quorix::server {

class ServerEngine;

class Console {
public:
    Console(ServerEngine& server, AdminHost& host);

    // Enter in the console line. A line that is no command is dropped
    // silently (false); a command is echoed, run and added to the history.
    bool RunLine(std::string_view typed);

    CommandHistory& history() { return history_; }
    // history.tmp in the temp folder of the settings.
    std::filesystem::path HistoryFile() const;
    void LoadHistory();
    // False (and a log line) when the file cannot be written.
    bool SaveHistory();

private:
    AdminContext cx_;
    CommandHistory history_;
};

}  // namespace quorix::server
