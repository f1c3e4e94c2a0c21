#pragma once
// The matching behind a conversation window's find bar, kept apart from the
// widget so it is tested without a display: every case-insensitive match of
// a needle in the text a window holds, and which of them is the current one.
// Next and previous wrap around at either end.

#include <QString>

#include <cstddef>
#include <vector>

namespace quorix::client {

// A window holds a bounded text, but a one-letter needle can still match
// on every other character; beyond this many, further matches are neither
// highlighted nor counted (the count then reads "N+").
inline constexpr std::size_t kMaxFindMatches = 5000;

struct TextMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

class TextFinder {
public:
    // Finds the needle anew in the text. The current match becomes the first
    // one at or after `from` (wrapping to the first match), or none.
    void Find(const QString& text, const QString& needle, qsizetype from = 0);

    const std::vector<TextMatch>& matches() const { return matches_; }
    std::size_t count() const { return matches_.size(); }
    // Whether matches stopped at kMaxFindMatches.
    bool capped() const { return capped_; }
    // Index of the current match, or -1 when there is none.
    int current() const { return current_; }
    const TextMatch* currentMatch() const;

    // Moves to the next or previous match, wrapping; false when there is none.
    bool Next();
    bool Previous();

private:
    std::vector<TextMatch> matches_;
    int current_ = -1;
    bool capped_ = false;
};

}  // namespace quorix::client
