// Case-insensitive search by Qt's own folding, so Cyrillic and Latin letters
// match across case the way the view shows them.

#include "client/core/text_finder.h"

namespace quorix::client {

void TextFinder::Find(const QString& text, const QString& needle, qsizetype from) {
    matches_.clear();
    current_ = -1;
    capped_ = false;
    if (needle.isEmpty()) return;
    // Each search resumes after the previous match's end, so matches never overlap: "aa" in "aaaa"
    // matches at 0 and 2.
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
        // The check comes before adding, so exactly kMaxFindMatches are kept and capped_ turns on
        // only when at least one more match exists.
        if (matches_.size() == kMaxFindMatches) {
            capped_ = true;
            break;
        }
        matches_.push_back({at, needle.size()});
    }
    if (matches_.empty()) return;
    // If no match starts at or after from, the loop below leaves this 0, which wraps to the first
    // match.
    current_ = 0;
    for (std::size_t i = 0; i < matches_.size(); ++i)
        if (matches_[i].start >= from) {
            current_ = static_cast<int>(i);
            break;
        }
}

const TextMatch* TextFinder::currentMatch() const {
    return current_ < 0 ? nullptr : &matches_[static_cast<std::size_t>(current_)];
}

bool TextFinder::Next() {
    if (matches_.empty()) return false;
    current_ = (current_ + 1) % static_cast<int>(matches_.size());
    return true;
}

bool TextFinder::Previous() {
    if (matches_.empty()) return false;
    const int n = static_cast<int>(matches_.size());
    // Adding n keeps the value non-negative: from 0 with 5 matches this gives 4.
    current_ = (current_ - 1 + n) % n;
    return true;
}

}  // namespace quorix::client
