/*
 * Builds two 256-entry byte tables at compile time, one for upper case and one for lower case,
 * from the contiguous letter ranges and the extra pairs. Case conversion and case-blind comparison
 * of Windows-1251 text then map each byte through a table and never touch the locale. ASCII-only
 * folding uses plain arithmetic instead. Trim and ParseInt work on views without copying.
 */
#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace quorix::text {
namespace {

using ByteTable = std::array<unsigned char, 256>;

// Upper-case partner of each lower-case letter outside the two contiguous
// ranges (a-z and 0xE0-0xFF), as the Windows upper-casing of code page 1251
// pairs them.
constexpr std::pair<unsigned char, unsigned char> kExtraPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

// Every byte starts as itself, so a byte with no pair maps to itself. The upper table writes only
// the lower-case slots and the lower table only the upper-case slots.
constexpr ByteTable MakeCaseTable(bool upper) {
    ByteTable table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
    auto pair = [&](int up, int low) {
        if (upper) table[low] = static_cast<unsigned char>(up);
        else table[up] = static_cast<unsigned char>(low);
    };
    for (int i = 0; i < 26; ++i) pair('A' + i, 'a' + i);
    // Pairs 0xC0-0xDF with 0xE0-0xFF, one to one.
    for (int i = 0; i < 32; ++i) pair(0xC0 + i, 0xE0 + i);
    for (auto [up, low] : kExtraPairs) pair(up, low);
    return table;
}

constexpr ByteTable kUpper = MakeCaseTable(true);
constexpr ByteTable kLower = MakeCaseTable(false);

std::string MapBytes(std::string_view s, const ByteTable& table) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

char ToUpper1251(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }
char ToLower1251(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }
std::string ToUpper1251(std::string_view s) { return MapBytes(s, kUpper); }
std::string ToLower1251(std::string_view s) { return MapBytes(s, kLower); }

// Strings of different length are unequal before any byte is compared.
bool EqualsNoCase1251(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return ToUpper1251(x) == ToUpper1251(y); });
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::string_view Trim(std::string_view s) {
    // Any byte at or below 0x20 counts as blank, so an all-blank input gives an empty view into
    // `s`.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, long long& out) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // An empty text or a lone sign is not a number.
    if (s.empty()) return false;
    // Accumulate as a negative number so LLONG_MIN parses too.
    constexpr long long kMin = std::numeric_limits<long long>::min();
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        // `value` is zero or negative. The step value*10-digit stays at or above kMin only when
        // value >= (kMin+digit)/10, because the division truncates toward zero. For example,
        // -922337203685477580 followed by digit 8 gives exactly kMin, while digit 9 is rejected.
        if (value < (kMin + digit) / 10) return false;
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" accumulates to kMin, which has no positive counterpart, so it is
        // rejected.
        if (value == kMin) return false;
        value = -value;
    }
    out = value;
    return true;
}

}  // namespace quorix::text
