#pragma once
// Chat logs: one file per channel or private conversation in the Logs
// folder, named after the window caption.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::client {

// The caption with every character other than space, 0-9, A-Z, a-z, "_"
// and the 1251 letters 0xC0-0xFF replaced by "_", then ".log".
std::string ChatLogFileName(std::string_view caption);

// The log file of a caption: its 1251 name as a file name of the system.
std::filesystem::path ChatLogPath(const std::filesystem::path& logsFolder, std::string_view caption);

// Appends one UTF-8 line: in 1251 when 1251 holds it, as the logs always
// were, else in UTF-8 so that nothing written is lost. False when the file
// cannot be written.
bool AppendChatLog(const std::filesystem::path& logsFolder, std::string_view caption,
                   std::string_view line);

}  // namespace quorix::client
