#pragma once
// Starting the core for a program run: the start-up steps, then the
// command line's overrides for this run.

#include "client/core/client_core.h"
#include "client/core/command_line.h"

namespace quorix::client {

// Start(), then -host, -port and -nick replace the stored values in memory
// (client.ini keeps its own until the settings are saved for another reason).
void StartClient(ClientCore& core, const CommandLine& line);

// The legacy settings file of old installations, outside the program folder.
std::filesystem::path LegacySettingsFile();

}  // namespace quorix::client
