#pragma once
// Text at the edge between UTF-8 and Windows-1251. A connection that speaks
// Unicode carries UTF-8 in every text field; a client of version 2.1.0.x
// without that feature carries Windows-1251 byte for byte. The server keeps
// text as UTF-8 and converts at each connection: 1251 in becomes UTF-8
// exactly, UTF-8 out to an old client becomes 1251 with the characters 1251
// lacks approximated or replaced by "?", and UTF-8 in from a Unicode client
// is checked and repaired before anything else sees it.
//
// Byte 0x98 has no character in Windows-1251; it stands for U+0098 (a C1
// control), so every byte string survives the trip 1251 -> UTF-8 -> 1251.
//
// Graphemes are approximated cheaply, not by the full Unicode rules: a base
// character with the combining marks, variation selectors, emoji modifiers
// and tags that follow it, an emoji joined by U+200D to the next one, and a
// pair of regional indicators (a flag) each count as one character.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix::text {

// UTF-8 text in the form an old client receives it.
struct Cp1251Text {
    std::string text;
    // Characters sent as "?" because 1251 has nothing close: one per
    // grapheme, so an emoji with a skin tone or a family of joined emoji is
    // one. A client shows "N characters cannot be sent to this server".
    std::size_t lost = 0;
    // Characters sent in a close form: a Latin letter without its accent
    // ("é" as "e", "ß" as "ss"), a dash or quote 1251 lacks as one it has,
    // combining marks dropped behind a letter.
    std::size_t approximated = 0;
};

// Every character 1251 holds becomes its byte; the Latin letters of the
// Latin-1 Supplement and Latin Extended-A (and a few more) lose their
// accents; typographic dashes, quotes and spaces 1251 lacks become the
// nearest it has; a Cyrillic letter followed by the combining mark that
// makes another 1251 letter of it (и + U+0306) becomes that letter; any
// other grapheme becomes one "?". Invalid UTF-8 becomes one "?" for each
// maximal invalid subpart. The 1251 text is never longer than the UTF-8.
Cp1251Text Utf8To1251Counted(std::string_view utf8);

// Whether every character of the text has an exact 1251 byte, so that the
// text reaches an old client unchanged (nicknames and channel names must).
// False for invalid UTF-8 and for combining sequences, even those that the
// conversion composes.
bool CanHold1251(std::string_view utf8);

// For files that were always 1251: the text in 1251 when every character
// has an exact byte there (so such a file reads as it always did), else the
// UTF-8 unchanged, so that nothing a Unicode user wrote is lost.
std::string Cp1251WhereItHolds(std::string_view utf8);
// A line of such a file read back as UTF-8: a line that is valid UTF-8 with
// characters 1251 lacks was written as UTF-8; any other line is 1251.
std::string Utf8FromWhereItHolds(std::string_view line);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates
// (U+D800-U+DFFF), nothing above U+10FFFF, no cut or stray sequences.
bool IsValidUtf8(std::string_view bytes);

// The bytes with each maximal invalid subpart replaced by U+FFFD, as the
// Unicode standard recommends ("\xE2\x82" is one U+FFFD, "\xC0\x80" two).
// Valid text comes back unchanged.
std::string RepairUtf8(std::string_view bytes);

// The longest prefix of at most maxBytes bytes that ends on a grapheme
// boundary (as above); when the first grapheme alone is longer than
// maxBytes, the longest prefix of whole code points instead. A prefix of
// valid UTF-8 is valid UTF-8; invalid bytes are cut like single characters.
std::string_view CutUtf8(std::string_view utf8, std::size_t maxBytes);

// Case folding of names, limited to what the 1251 rules fold: ASCII and the
// Cyrillic letters 1251 holds, exactly as ToUpper1251 on the 1251 form.
// Other letters ("é", Greek) compare as they are. Invalid bytes compare
// byte for byte. The upper-cased text has the length of the input.
std::string ToUpperUtf8Name(std::string_view utf8);
bool EqualsNoCaseUtf8(std::string_view a, std::string_view b);

}  // namespace quorix::text
