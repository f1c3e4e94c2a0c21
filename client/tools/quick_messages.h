#pragma once
// The nine quick messages: Temp/quickmsg.dat, section QuickMsg, keys 1..9.

#include <array>
#include <filesystem>
#include <string>

namespace quorix::client {

inline constexpr int kQuickMessageCount = 9;
using QuickMessages = std::array<std::string, kQuickMessageCount>;

// A missing file or key gives an empty text.
QuickMessages LoadQuickMessages(const std::filesystem::path& file);
// False when the file could not be written; it is then left as it was.
bool SaveQuickMessages(const std::filesystem::path& file, const QuickMessages& messages);

}  // namespace quorix::client
