/*
 * Keeps a list of unique non-empty lines, read from and written to a text file. Load replaces the
 * list with the file's lines, Add appends only new text, and Save writes all of it at once.
 */
#include "client/tools/history_list.h"

#include <algorithm>

#include "common/atomic_file.h"

namespace quorix::client {

void HistoryList::Load(const std::filesystem::path& file) {
    entries_.clear();
    const auto content = ReadWholeFile(file);
    // A file that cannot be read leaves the list empty.
    if (!content) return;
    std::size_t start = 0;
    while (start < content->size()) {
        std::size_t end = content->find('\n', start);
        if (end == std::string::npos) end = content->size();
        std::string line = content->substr(start, end - start);
        // Both LF and CRLF line ends are read. Empty lines are skipped, but duplicates in the file
        // are kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) entries_.push_back(std::move(line));
        start = end + 1;
    }
}

bool HistoryList::Save(const std::filesystem::path& file) const {
    std::string content;
    // Every entry is written with CRLF, including the last one.
    for (const std::string& entry : entries_) content += entry + "\r\n";
    return WriteFileAtomically(file, content);
}

bool HistoryList::Add(std::string_view text) {
    // Empty text and exact duplicates are refused, and new text goes at the end.
    if (text.empty() || std::find(entries_.begin(), entries_.end(), text) != entries_.end()) return false;
    entries_.emplace_back(text);
    return true;
}

}  // namespace quorix::client
