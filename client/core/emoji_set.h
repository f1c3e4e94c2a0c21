#pragma once
// The emoji the message editor offers in its picker, each with names to
// find it by, and the search behind the picker's search line. Kept apart
// from the widget so that what a query finds is tested without a display.

#include <QString>

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace quorix::client {

struct Emoji {
    std::string_view text;     // UTF-8, fully qualified (U+FE0F where the emoji needs it to show in colour)
    std::string_view name;     // English name, shown in the picker's tool tip
    std::string_view russian;  // Russian name, shown beside the English one
    std::string_view words;    // further words to find it by, in either language
};

// Longer queries are cut: no name is this long, and a pasted page must not
// make every key press in the search line slow.
inline constexpr int kMaxEmojiQuery = 64;

// The whole set in the picker's order: smileys, people and gestures, hearts,
// animals and nature, food, activities, travel, objects, symbols, flags.
std::span<const Emoji> EmojiSet();

// Positions in EmojiSet() of the emoji that `query` finds, in set order.
// Every word of the query must begin a word of the emoji's names (English or
// Russian, without regard to case; "ё" is taken as "е"); the emoji itself
// finds itself. A blank query finds the whole set.
std::vector<std::size_t> FindEmoji(const QString& query);

// Where a text has emoji, in UTF-16 units. A text font with monochrome
// glyphs for some emoji (DejaVu Sans has the faces and the heart) would
// draw them before the colour font is asked, so the views hand these runs
// to the colour font themselves. A run holds a whole sequence: skin tones,
// joiners, U+FE0F, keycaps and flag pairs stay with their emoji.
struct TextRun {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextRun&) const = default;
};
std::vector<TextRun> EmojiRuns(const QString& text);

}  // namespace quorix::client
