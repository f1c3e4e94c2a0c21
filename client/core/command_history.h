#pragma once
// The typed-command history of the server window: at most 100 lines, oldest
// first, with a 1-based cursor (count + 1 = the position of a new line).
// Lines are UTF-8 as typed; Temp/history.tmp keeps one line per entry, in
// 1251 where 1251 holds it (as the file always was), else in UTF-8.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

inline constexpr std::size_t kMaxHistory = 100;

class CommandHistory {
public:
    void Load(const std::filesystem::path& file);
    bool Save(const std::filesystem::path& file) const;

    // A line equal to an entry moves that entry to the end; otherwise it is
    // appended (the oldest entry goes when the list is full). The cursor
    // then stands after the newest entry.
    void Add(std::string_view line);
    void Clear();

    // Up: from the first entry to the last, else one back. Down: from the
    // last entry (or beyond) to the first, else one on. nullopt when empty.
    std::optional<std::string> Up();
    std::optional<std::string> Down();
    void ResetCursor() { cursor_ = static_cast<int>(entries_.size()) + 1; }
    // Moves the cursor to a 1-based position (the history dialog's choice).
    std::optional<std::string> Select(int position);

    const std::vector<std::string>& entries() const { return entries_; }
    int cursor() const { return cursor_; }

private:
    std::vector<std::string> entries_;
    int cursor_ = 1;
};

}  // namespace quorix::client
