/*
 * Keeps recalled console lines in a vector, oldest first, with a 1-based cursor that the recall
 * keys move with wrap-around; count() + 1 means no entry is selected. Loading goes through
 * AddToHistory, so lines read from the file get the same de-duplication and the same 100-entry cap
 * as typed ones.
 */
#include "server/admin/console/command_history.h"

#include "common/atomic_file.h"

#include <algorithm>

namespace quorix::server {

void CommandHistory::AddToHistory(std::string_view typed) {
    // A repeat moves to the end: [A, B, C] plus B gives [A, C, B] and the cursor 4.
    auto found = std::find(entries_.begin(), entries_.end(), typed);
    if (found != entries_.end()) entries_.erase(found);
    entries_.emplace_back(typed);
    if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
    cursor_ = count() + 1;
}

void CommandHistory::Clear() {
    entries_.clear();
    cursor_ = 1;
}

std::string CommandHistory::Up(std::string_view fieldText) {
    if (entries_.empty()) return std::string(fieldText);
    // From past the end or from the first entry, Up goes to the last one: with 3 entries, cursor 4
    // or 1 becomes 3.
    cursor_ = cursor_ <= 1 || cursor_ > count() ? count() : cursor_ - 1;
    return entries_[cursor_ - 1];
}

std::string CommandHistory::Down(std::string_view fieldText) {
    if (entries_.empty()) return std::string(fieldText);
    // Past the end, Down clears the field and leaves the cursor there. From the last entry it
    // wraps to 1.
    if (cursor_ > count()) return std::string();
    cursor_ = cursor_ >= count() ? 1 : cursor_ + 1;
    return entries_[cursor_ - 1];
}

std::string CommandHistory::Escape() {
    cursor_ = count() + 1;
    return std::string();
}

std::string CommandHistory::Select(int index1) {
    if (index1 < 1 || index1 > count()) return std::string();
    cursor_ = index1;
    return entries_[index1 - 1];
}

void CommandHistory::LoadHistory(const std::filesystem::path& file) {
    entries_.clear();
    if (auto content = ReadWholeFile(file)) {
        std::string_view rest = *content;
        while (!rest.empty()) {
            std::size_t eol = rest.find('\n');
            std::string_view line = rest.substr(0, eol);
            rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!line.empty()) AddToHistory(line);  // a repeated line keeps its last place
        }
    }
    // This is needed even when nothing was added, since clearing the entries leaves the old cursor
    // in place.
    cursor_ = count() + 1;
}

bool CommandHistory::SaveHistory(const std::filesystem::path& file) const {
    std::string content;
    for (const std::string& line : entries_) content += line + "\r\n";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return WriteFileAtomically(file, content);
}

}  // namespace quorix::server
