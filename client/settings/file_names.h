#pragma once
// Names of files and folders belong to the system and are UTF-8; the client
// keeps text (settings values, captions, nicknames, names on the wire) as
// 1251. Every name that crosses from one side to the other goes through here.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::client {

// A 1251 text used as a file or folder name (or a whole path).
std::filesystem::path PathFromText(std::string_view cp1251);
// A file or folder name (or path) as 1251 text; characters 1251 cannot hold
// become '?'.
std::string TextFromPath(const std::filesystem::path& path);
// A UTF-8 argument of the command line as 1251 text.
std::string TextFromArgument(std::string_view utf8);

// The name with " (number)" before its last extension: "a.tar.gz" gives
// "a.tar (1).gz". A name without an extension, or whose only dot leads it
// (".profile"), gets the number at its end.
std::string NumberedFileName(std::string_view name, int number);

}  // namespace quorix::client
