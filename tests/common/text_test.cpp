/*
 * Checks code page 1251 case mapping byte by byte, conversion between 1251 and UTF-8 in both
 * directions, Trim, and ParseInt.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace quorix::text {
namespace {

struct CasePair { unsigned char upper, lower; };

// Every letter pair of the code page outside the two contiguous ranges,
// plus samples of those ranges.
constexpr CasePair kPairs[] = {
    {'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC1, 0xE1}, {0xDF, 0xFF}, {0xA8, 0xB8},
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF},
    {0xB2, 0xB3}, {0xBD, 0xBE},
};

TEST(Case1251, LetterPairs) {
    // Each pair must map both ways, and each letter must already be fixed in its own case.
    for (const auto [up, low] : kPairs) {
        const char u = static_cast<char>(up), l = static_cast<char>(low);
        EXPECT_EQ(ToUpper1251(l), u) << std::hex << int(low);
        EXPECT_EQ(ToLower1251(u), l) << std::hex << int(up);
        EXPECT_EQ(ToUpper1251(u), u);
        EXPECT_EQ(ToLower1251(l), l);
    }
}

TEST(Case1251, OnlyLettersChange) {
    int upperChanges = 0, lowerChanges = 0;
    for (int b = 0; b < 256; ++b) {
        upperChanges += ToUpper1251(static_cast<char>(b)) != static_cast<char>(b);
        lowerChanges += ToLower1251(static_cast<char>(b)) != static_cast<char>(b);
    }
    // The count is 26 ASCII letters, plus the 32 letters of one contiguous range, plus the 15
    // pairs kPairs lists outside the ranges; any other byte that changes raises the count.
    EXPECT_EQ(upperChanges, 26 + 32 + 15);
    EXPECT_EQ(lowerChanges, 26 + 32 + 15);
    // Bytes beside the letter ranges, and high bytes outside kPairs, must stay as they are.
    for (int b : {int('0'), int('@'), int('['), 0x85, 0x98, 0xA0, 0xAB, 0xB5, 0xB9}) {
        EXPECT_EQ(ToUpper1251(static_cast<char>(b)), static_cast<char>(b)) << int(b);
        EXPECT_EQ(ToLower1251(static_cast<char>(b)), static_cast<char>(b)) << int(b);
    }
}

TEST(Case1251, Strings) {
    // "Ёлка-Tree" / "ЁЛКА-TREE"
    EXPECT_EQ(ToUpper1251("\xB8\xEB\xEA\xE0-Tree"), "\xA8\xCB\xCA\xC0-TREE");
    EXPECT_EQ(ToLower1251("\xA8\xCB\xCA\xC0-TREE"), "\xB8\xEB\xEA\xE0-tree");
    EXPECT_TRUE(EqualsNoCase1251("\xB8\xEB\xEA\xE0", "\xA8\xCB\xCA\xC0"));
    EXPECT_FALSE(EqualsNoCase1251("\xB8\xEB\xEA\xE0", "\xC5\xCB\xCA\xC0"));  // Ё is not Е
    // Strings of different lengths are unequal even when one is a prefix of the other.
    EXPECT_FALSE(EqualsNoCase1251("ab", "abc"));
    EXPECT_EQ(ToUpperAscii("mIxed \xE0"), "MIXED \xE0");
    EXPECT_TRUE(EqualsNoCaseAscii("Network", "nETWORK"));
    // The ASCII versions leave bytes above 0x7F alone, so these two stay unequal.
    EXPECT_FALSE(EqualsNoCaseAscii("\xE0", "\xC0"));
}

struct ConversionCase { std::string cp1251, utf8; };

TEST(Cp1251, ConvertsBothWays) {
    const ConversionCase cases[] = {
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // Привет
        {"\xA8\xB8", "\xD0\x81\xD1\x91"},                                               // Ёё
        {"\xB9 \x88 \x97", "\xE2\x84\x96 \xE2\x82\xAC \xE2\x80\x94"},                   // № € —
        {"\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3\xA1\xA2",
         "\xD2\x90\xD2\x91\xD0\x84\xD1\x94\xD0\x87\xD1\x97\xD0\x86\xD1\x96\xD0\x8E\xD1\x9E"},
        {"plain ASCII", "plain ASCII"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251);
    }
}

// All 256 bytes go into one string, and the trip to UTF-8 and back must lose none of them, NUL and
// control bytes included.
TEST(Cp1251, EveryByteSurvivesRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
    // Each code point that cannot be converted gives one '?', and invalid input gives one per byte
    // in the overlong and surrogate cases, as their counts show.
    EXPECT_EQ(Utf8ToCp1251("\xE6\x97\xA5x"), "?x");            // CJK
    EXPECT_EQ(Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");          // emoji
    EXPECT_EQ(Utf8ToCp1251("a\xFF" "b"), "a?b");               // not UTF-8
    EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");                      // cut sequence
    EXPECT_EQ(Utf8ToCp1251("\xC0\x80"), "??");                 // overlong
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???");            // surrogate
}

TEST(Trim, SpacesAndControlBytes) {
    EXPECT_EQ(Trim("  a b \r\n"), "a b");
    EXPECT_EQ(Trim("\t\x08x\x01"), "x");
    EXPECT_EQ(Trim("   "), "");
    // Control bytes such as 0x08 and 0x01 are trimmed like spaces, while 0xA0 at either end stays.
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is text in 1251
}

TEST(ParseInt, WholeTextOnly) {
    struct Case { const char* text; bool ok; long long value; };
    // Values run up to the 64-bit limits, and one past INT64_MAX fails; a sign alone, spaces, hex
    // and exponents are all rejected.
    const Case cases[] = {
        {"0", true, 0}, {"-12", true, -12}, {"+5", true, 5}, {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN}, {"9223372036854775808", false, 0},
        {"", false, 0}, {"-", false, 0}, {"1 ", false, 0}, {" 1", false, 0}, {"0x10", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        // 42 marks an untouched output: a failed parse must leave value as it was, and a good
        // parse must store the number.
        long long value = 42;
        EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 42) << c.text;
    }
}

}  // namespace
}  // namespace quorix::text
