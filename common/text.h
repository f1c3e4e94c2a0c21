#pragma once
// 8-bit text helpers. Text is kept as Windows-1251 bytes everywhere; these
// helpers never depend on the process locale.

#include <string>
#include <string_view>

namespace quorix::text {

// Upper/lower case of one Windows-1251 byte: ASCII letters, the Cyrillic
// letters 0xC0-0xFF (lower 0xE0-0xFF <-> upper 0xC0-0xDF), and the few
// Cyrillic letters outside that range (Yo 0xA8/0xB8 and friends).
char ToUpper1251(char c);
char ToLower1251(char c);
std::string ToUpper1251(std::string_view s);
std::string ToLower1251(std::string_view s);
bool EqualsNoCase1251(std::string_view a, std::string_view b);

// ASCII-only case folding (section/key names, command words).
std::string ToUpperAscii(std::string_view s);
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

std::string_view Trim(std::string_view s);  // spaces and control bytes at both ends

// Conversions for widgets, UTF-8 consoles and files. Cp1251ToUtf8 is exact
// for every byte (0x98 becomes U+0098), so Utf8ToCp1251 gives every byte
// back. Utf8ToCp1251 is strict: a code point without an exact byte becomes
// '?', and so does each maximal invalid part of the UTF-8; callers test a
// character with it. Text for an old client's eyes, with close forms and a
// count of what is lost, comes from Utf8To1251Counted (unicode_text.h).
std::string Cp1251ToUtf8(std::string_view s);
std::string Utf8ToCp1251(std::string_view s);

// Decimal integer of the whole text (optional sign); false when it is not one.
bool ParseInt(std::string_view s, long long& out);

}  // namespace quorix::text
