/*
 * Holds the byte table that splits words, and the filter that copies a text while replacing each
 * word found on the bad-word list according to the mode.
 */
#include "server/core/messaging/filter_text.h"

#include "common/unicode_text.h"
#include "server/core/messaging/bad_words.h"

#include <array>

namespace quorix::server {

namespace {

constexpr std::array<bool, 256> MakeSeparatorTable() {
    std::array<bool, 256> table{};
    auto range = [&](int from, int to) {
        for (int b = from; b <= to; ++b) table[b] = true;
    };
    range(0x0A, 0x0A);
    range(0x0D, 0x0D);
    range(0x20, 0x21);
    range(0x23, 0x26);
    range(0x28, 0x39);
    range(0x3B, 0x3B);
    range(0x3D, 0x3D);
    range(0x3F, 0x40);
    range(0x5B, 0x60);
    range(0x7B, 0x7E);
    return table;
}

// Built at compile time, so each separator test is one indexed read.
constexpr std::array<bool, 256> kSeparator = MakeSeparatorTable();

}  // namespace

bool IsWordSeparator(unsigned char byte) { return kSeparator[byte]; }

std::string FilterText(std::string_view text, const BadWordList& badWords, BadWordsMode mode,
                       std::string_view replaceTo) {
    // Nothing to filter: the text comes back unchanged.
    if (text.empty() || mode == BadWordsMode::Off || badWords.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::string upper;
    std::size_t i = 0;
    while (i < text.size()) {
        // Separators are copied one byte at a time. Any other byte starts a word that runs to the
        // next separator.
        if (IsWordSeparator(static_cast<unsigned char>(text[i]))) {
            result.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsWordSeparator(static_cast<unsigned char>(text[end]))) ++end;
        std::string_view word = text.substr(i, end - i);
        upper = text::ToUpperUtf8Name(word);
        // Example: with BAD listed and mode ReplaceWithStar, "bad, ok" gives "*, ok". In Remove
        // mode no branch appends, giving ", ok".
        if (!badWords.ContainsUpper(upper)) result.append(word);
        else if (mode == BadWordsMode::ReplaceWithText) result.append(replaceTo);
        else if (mode == BadWordsMode::ReplaceWithStar) result.push_back('*');
        else if (mode != BadWordsMode::Remove) result.append(word);  // unknown mode: no change
        i = end;
    }
    return result;
}

}  // namespace quorix::server
