#pragma once
// "Run at start": a desktop autostart entry in the user's configuration
// folder ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart), written
// when the option is on and removed when it is off. The entry starts the
// same program on the same profile (its --dir folder), and each profile has
// an entry of its own, so switching it off in one profile leaves the
// others' entries alone.

#include <filesystem>
#include <string>

namespace quorix::client {

// The entry of the profile in `profileDir`, or empty when neither
// XDG_CONFIG_HOME nor HOME is set.
std::filesystem::path AutostartEntryPath(const std::filesystem::path& profileDir);
// The entry's text: starts `program` with "--dir" `profileDir`.
std::string AutostartEntry(const std::filesystem::path& program, const std::filesystem::path& profileDir);
// Writes (atomically) or removes the profile's entry. False when the file
// could not be written or removed.
bool SetRunAtStart(bool on, const std::filesystem::path& program, const std::filesystem::path& profileDir);

}  // namespace quorix::client
