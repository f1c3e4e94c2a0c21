/*
 * Starts the core, then lays the command line's host, port and nick over the in-memory user
 * record, and locates the legacy settings file.
 */
#include "client/core/startup.h"

#include <cstdlib>

namespace quorix::client {

void StartClient(ClientCore& core, const CommandLine& line) {
    core.Start();
    userdata& u = core.user();
    if (!line.host.empty()) u.host = line.host;
    // A port of 0 or below counts as not given.
    if (line.port > 0) u.port = line.port;
    if (!line.nick.empty()) u.nickname = line.nick;
    u.pFolder = PFolderText(line);
}

std::filesystem::path LegacySettingsFile() {
    // An unset or empty HOME gives an empty path.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "quorix" / "client.ini";
    return {};
}

}  // namespace quorix::client
