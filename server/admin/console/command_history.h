#pragma once
// The console's command history: recognised command lines as typed, oldest
// first, each at most once, with a recall cursor. Kept in history.tmp.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::server {

class CommandHistory {
public:
    // When a new line would make it longer, the oldest entry gives way; a
    // longer file keeps its last lines.
    static constexpr std::size_t kMaxEntries = 100;

    const std::vector<std::string>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    // 1-based; count() + 1 is past the end.
    int cursor() const { return cursor_; }

    // A line already present moves to the end; the cursor goes past the end.
    void AddToHistory(std::string_view typed);
    void Clear();

    // Recall keys of the console line. Each returns the text the field shows
    // afterwards.
    std::string Up(std::string_view fieldText);
    std::string Down(std::string_view fieldText);
    std::string Escape();
    // The history window's Ok: the entry at `index1` (1-based) goes into the
    // field and the cursor points at it.
    std::string Select(int index1);

    // history.tmp: one line per entry, CR LF. A missing file gives an empty
    // history. Save replaces the file atomically; false when it cannot.
    void LoadHistory(const std::filesystem::path& file);
    bool SaveHistory(const std::filesystem::path& file) const;

private:
    std::vector<std::string> entries_;
    int cursor_ = 1;
};

}  // namespace quorix::server
