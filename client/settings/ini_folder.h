#pragma once
// The INI files of one folder, as the language and colour-scheme lists
// offer them.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quorix::client {

// The regular "*.ini" files of `folder` (the extension in any case), sorted
// by file name so the list is the same on every run, at most `limit`. A
// missing or unreadable folder gives none.
std::vector<std::filesystem::path> IniFilesIn(const std::filesystem::path& folder, std::size_t limit);

// The file `name` (1251, as settings files keep it) inside `folder`; empty
// when the name is empty or reaches elsewhere ("..", a path separator), so a
// settings value never opens a file outside its folder.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name);

}  // namespace quorix::client
