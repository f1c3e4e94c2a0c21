#pragma once
// "Run at start": a desktop autostart entry in the user's configuration
// folder ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart), written
// when the option is on and removed when it is off.

#include <filesystem>
#include <string>

namespace quorix::client {

// The entry's path, or empty when neither XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path AutostartEntryPath();
// Writes (atomically) or removes the entry; `program` is the executable to
// start. False when the file could not be written or removed.
bool SetRunAtStart(bool on, const std::filesystem::path& program);

}  // namespace quorix::client
