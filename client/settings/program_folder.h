#pragma once
// The program folder as 1251 text with its trailing separator, the way
// folder values are kept in client.ini (file names are appended directly).

#include <filesystem>
#include <string>

namespace quorix::client {

inline constexpr char kPathSeparator = '/';

std::string FolderText(const std::filesystem::path& folder);

}  // namespace quorix::client
