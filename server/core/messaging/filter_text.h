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

// The text is UTF-8 (as the server holds what people write; every byte of a
// multi-byte character is a word byte). Every maximal run of word bytes that
// equals a bad word, compared upper-cased as code page 1251 folds letters
// (ASCII and the Cyrillic it holds), is replaced according to `mode`:
// by `replaceTo` (UTF-8), by a single "*", or by nothing. Separators stay as they are.
// The text "changed" when the result differs from the input.
std::string FilterText(std::string_view text, const BadWordList& badWords, BadWordsMode mode,
                       std::string_view replaceTo);

}  // namespace quorix::server
