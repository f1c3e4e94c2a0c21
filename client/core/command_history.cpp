/*
 * Loads, saves and walks the server window's command history. Load reads the file line by line
 * into UTF-8 entries and keeps only the newest kMaxHistory. Add moves a repeated line to the end
 * instead of storing it twice. Up, Down and Select move a 1-based cursor that ResetCursor parks
 * just after the newest entry.
 */
#include "client/core/command_history.h"

#include "common/unicode_text.h"

#include <algorithm>

#include "common/atomic_file.h"

namespace quorix::client {

void CommandHistory::Load(const std::filesystem::path& file) {
    entries_.clear();
    if (std::optional<std::string> content = ReadWholeFile(file)) {
        std::string_view rest = *content;
        while (!rest.empty()) {
            const auto eol = rest.find('\n');
            std::string_view line = rest.substr(0, eol);
            // A file without a final newline still yields its last line; a trailing newline ends
            // the loop with no empty entry after it.
            rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
            // Lines saved with CRLF lose the carriage return here.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            entries_.push_back(text::Utf8FromWhereItHolds(line));
        }
    }
    // The newest entries stay: of 130 lines read, the first 30 go.
    if (entries_.size() > kMaxHistory)
        entries_.erase(entries_.begin(), entries_.end() - static_cast<long>(kMaxHistory));
    ResetCursor();
}

bool CommandHistory::Save(const std::filesystem::path& file) const {
    std::string content;
    // Each entry ends with CRLF, which Load strips again.
    for (const std::string& e : entries_) content += text::Cp1251WhereItHolds(e) + "\r\n";
    return WriteFileAtomically(file, content);
}

void CommandHistory::Add(std::string_view line) {
    const auto it = std::find(entries_.begin(), entries_.end(), line);
    if (it != entries_.end()) {
        std::string moved = std::move(*it);
        entries_.erase(it);
        entries_.push_back(std::move(moved));
    } else {
        entries_.emplace_back(line);
        // Only a new line can grow the list, so one erase keeps it at kMaxHistory.
        if (entries_.size() > kMaxHistory) entries_.erase(entries_.begin());
    }
    ResetCursor();
}

void CommandHistory::Clear() {
    entries_.clear();
    ResetCursor();
}

std::optional<std::string> CommandHistory::Up() {
    const int count = static_cast<int>(entries_.size());
    if (count == 0) return std::nullopt;
    // With 3 entries and the cursor reset to 4, Up gives entry 3, then 2, then 1, and from 1 it
    // wraps to 3; min pulls back a cursor left above count.
    cursor_ = cursor_ <= 1 ? count : std::min(cursor_ - 1, count);
    return entries_[cursor_ - 1];
}

std::optional<std::string> CommandHistory::Down() {
    const int count = static_cast<int>(entries_.size());
    if (count == 0) return std::nullopt;
    // At the last entry or beyond it, Down wraps to entry 1: a cursor of 4 with 3 entries gives
    // entry 1.
    cursor_ = cursor_ >= count ? 1 : cursor_ + 1;
    return entries_[cursor_ - 1];
}

std::optional<std::string> CommandHistory::Select(int position) {
    if (position < 1 || position > static_cast<int>(entries_.size())) return std::nullopt;
    cursor_ = position;
    return entries_[cursor_ - 1];
}

}  // namespace quorix::client
