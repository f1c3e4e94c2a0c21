#pragma once
// The bad-word filter of channel, private and broadcast texts.

#include <string>
#include <string_view>

namespace quorix::server {

class BadWordList;

enum class BadWordsMode { Off = 0, ReplaceWithText = 1, ReplaceWithStar = 2, Remove = 3 };

// True for the bytes that split words (CR, LF, space and most ASCII
// punctuation and digits); every other byte, letters and 0x80-0xFF
// included, belongs to a word.
bool IsWordSeparator(unsigned char byte);

// Every maximal run of word bytes that equals a bad word, compared upper-cased
// in code page 1251 (Cyrillic included), is replaced according to `mode`:
// by `replaceTo`, by a single "*", or by nothing. Separators stay as they are.
// The text "changed" when the result differs from the input.
std::string FilterText(std::string_view text, const BadWordList& badWords, BadWordsMode mode,
                       std::string_view replaceTo);

}  // namespace quorix::server
