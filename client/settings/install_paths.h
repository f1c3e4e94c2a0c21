#pragma once
// First start after installation: point the folders and sound files of
// client.ini at the folder the client was installed in.

#include <filesystem>
#include <string_view>

namespace quorix::client {

// The folder the shipped client.ini already points at; an installation
// there needs no rewrite (compared without regard to case).
inline constexpr std::string_view kShippedInstallFolder = "/opt/quorix client/";

// When programDir/temp/first.tmp exists (the installer leaves it): deletes
// it and, unless the program folder is the shipped one, writes the folders
// Scripts, Temp, Logs, Files, Language and the twelve sound files into
// programDir/client.ini. Returns true when it rewrote anything.
bool FixInstallPaths(const std::filesystem::path& programDir);

}  // namespace quorix::client
