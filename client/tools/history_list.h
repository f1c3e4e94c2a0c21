#pragma once
// The drop-down histories of the topic, create-channel and kick dialogs:
// a plain text file in Temp, one entry per line (CR LF), oldest first.
// Entries are only added, never removed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

inline constexpr const char* kTopicsHistoryFile = "topics_history.tmp";
inline constexpr const char* kChannelsHistoryFile = "channels_history.tmp";
inline constexpr const char* kKicksHistoryFile = "kicks_history.tmp";

class HistoryList {
public:
    // A missing file leaves the list empty.
    void Load(const std::filesystem::path& file);
    // Written whole and atomically; false when it cannot be written.
    bool Save(const std::filesystem::path& file) const;
    // Appends a non-empty text not yet listed (exact comparison); true when added.
    bool Add(std::string_view text);
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

}  // namespace quorix::client
