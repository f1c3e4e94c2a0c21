#pragma once
// Read-only files installed with the programs (language files) live in
// <prefix>/share/quorix when the program is <prefix>/bin/quorix[-server],
// whatever the prefix (/usr from the package, /usr/local, ~/.local). A
// program's own folder (--dir) is for the user's files and starts empty, so
// defaults that are not there are looked up here.

#include <filesystem>

namespace quorix {

// <prefix>/share/quorix for `executable` in <prefix>/bin when that folder
// exists; empty otherwise (a program run from the build tree).
std::filesystem::path InstalledDataFolderOf(const std::filesystem::path& executable);

// The same for the running program.
std::filesystem::path InstalledDataFolder();

}  // namespace quorix
