/*
 * Tests the UTF-8 side of the text helpers against code page 1251. It covers the byte table,
 * counted conversion to 1251 with close forms and '?' for what cannot be written, validity checks
 * and repair, cutting at a byte limit without splitting characters or graphemes, and 1251-style
 * case folding of UTF-8 names. Cases sit in tables run in loops, and each failure is tagged with
 * its description or byte. Conversions are checked against fixed expected text and against each
 * other, so Cp1251ToUtf8, Utf8To1251Counted and EqualsNoCase1251 must agree byte for byte.
 */
#include "common/unicode_text.h"

#include "common/text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix::text {
namespace {

std::string AllBytes() {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
}

// One byte as a string, so a single byte can be passed to the string functions.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// ---- Windows-1251 -> UTF-8 ----------------------------------------------

TEST(Cp1251Table, EveryByteIsItsCharacter) {
    // 0x80-0xBF as the code page's chart shows them, 0x98 as U+0098.
    const std::string highHalf =
        "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
        "ђ‘’“”•–—\u0098™љ›њќћџ"
        "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
        "°±Ііґµ¶·ё№є»јЅѕї";
    // The bytes are checked in three slices: 0x80-0xBF against the chart text, 0xC0-0xFF against
    // two runs of 32 letters, and 0x00-0x7F, which must come out unchanged.
    std::string high;
    for (int b = 0x80; b < 0xC0; ++b) high += static_cast<char>(b);
    EXPECT_EQ(Cp1251ToUtf8(high), highHalf);

    std::string cyrillic, ascii;
    for (int b = 0xC0; b < 0x100; ++b) cyrillic += static_cast<char>(b);
    for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
    EXPECT_EQ(Cp1251ToUtf8(cyrillic), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(Cp1251ToUtf8(ascii), ascii);
}

TEST(Cp1251Table, EveryByteRoundTripsExactly) {
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = Cp1251ToUtf8(Byte(b));
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        EXPECT_TRUE(CanHold1251(utf8)) << b;
        const Cp1251Text back = Utf8To1251Counted(utf8);
        EXPECT_EQ(back.text, Byte(b)) << b;
        // Both counts must be zero, because each byte's character has an exact byte and nothing is
        // guessed or dropped.
        EXPECT_EQ(back.lost + back.approximated, 0u) << b;
    }
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(AllBytes())), AllBytes());
}

// ---- UTF-8 -> Windows-1251 for an old client ------------------------------

struct To1251Case {
    const char* what;
    std::string utf8;
    std::string cp1251;
    // lost counts each '?' written for something with no form. approximated counts each place
    // where a close form replaced the exact character: Grüße aus Köln gives 3, for ü, for ß
    // written as ss, and for ö.
    std::size_t lost;
    std::size_t approximated;
};

// Whole graphemes are the unit. Hebrew with points gives one '?' per letter (4), a ZWJ family
// gives one, and a flag pair gives one per flag. Marks after a letter that converts are dropped
// and counted once as approximated.
TEST(Utf8To1251, LanguagesEmojiAndMarks) {
    const To1251Case cases[] = {
        {"Russian", "Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", 0, 0},
        {"Ukrainian, modifier apostrophe", "з\u02BCїв Ґ", "\xE7\x92\xBF\xE2 \xA5", 0, 1},
        {"German", "Grüße aus Köln", "Grusse aus Koln", 0, 3},
        {"German quotes 1251 holds", "„Öl“", "\x84Ol\x93", 0, 1},
        {"French", "Ça coûte 5 € — déjà «oui»", "Ca coute 5 \x88 \x97 deja \xABoui\xBB", 0, 4},
        {"French ligatures", "Œuvre, æther", "OEuvre, aether", 0, 2},
        {"Polish", "Zażółć gęślą jaźń", "Zazolc gesla jazn", 0, 9},
        {"Czech, Turkish, Romanian", "Dvořák İstanbul Țară", "Dvorak Istanbul Tara", 0, 5},
        {"Nordic", "Ærø Ålborg Þór", "AEro Alborg THor", 0, 5},
        {"Greek", "Γειά σου", "???? ???", 7, 0},
        {"Hebrew with points", "שָׁלוֹם", "????", 4, 0},
        {"Arabic with vowel signs", "مَرْحَبًا", "?????", 5, 0},
        {"Chinese", "你好!", "?" "?!", 2, 0},
        {"Japanese", "こんにちは", "?????", 5, 0},
        {"kana with a combining voicing mark", "か\u3099", "?", 1, 0},
        {"emoji", "ok 😀", "ok ?", 1, 0},
        {"emoji with skin tone", "👍🏽👍", "??", 2, 0},
        {"family joined by ZWJ", "👨‍👩‍👧x", "?x", 1, 0},
        {"heart with variation selector", "❤️", "?", 1, 0},
        {"flags pair up", "🇩🇪🇫🇷", "??", 2, 0},
        {"odd regional indicator stands alone", "🇩🇪🇫", "??", 2, 0},
        {"joiner before a letter 1251 holds", "😀\u200Dя", "?\xFF", 1, 0},
        {"keycap", "#\uFE0F\u20E3", "#", 0, 1},
        {"combining acute dropped", "Cafe\u0301!", "Cafe!", 0, 1},
        {"marks of one letter count once", "a\u0301\u0302\u0303b", "ab", 0, 1},
        {"mark behind a transliterated letter", "é\u0301", "e", 0, 1},
        {"mark with no base", "\u0301a", "?a", 1, 0},
        {"decomposed й and Ё compose", "и\u0306 Е\u0308лка", "\xE9 \xA8\xEB\xEA\xE0", 0, 0},
        {"decomposed й with a further mark", "и\u0306\u0301", "\xE9", 0, 1},
        {"dashes, quotes, spaces 1251 lacks", "‐‑‒―‛‟′″−\u2009\u202F", "---\x97'\"'\"- \xA0", 0, 11},
        {"signs without a close form", "×÷½", "???", 3, 0},
        {"U+0098 is byte 0x98", "\u0098", "\x98", 0, 0},
        {"other C1 controls are not", "\u0099", "?", 1, 0},
        {"text that looks like lost characters", "a?b", "a?b", 0, 0},
    };
    for (const auto& c : cases) {
        const Cp1251Text got = Utf8To1251Counted(c.utf8);
        EXPECT_EQ(got.text, c.cp1251) << c.what;
        EXPECT_EQ(got.lost, c.lost) << c.what;
        EXPECT_EQ(got.approximated, c.approximated) << c.what;
        // No rule writes more bytes than it reads; a close form such as ss for ß still fits in the
        // bytes it replaces.
        EXPECT_LE(got.text.size(), c.utf8.size()) << c.what;
    }
}

// Invalid input counts in lost, with one '?' per maximal invalid part. A cut sequence is a single
// '?', while overlong and surrogate forms give one per byte, because no prefix of them can begin a
// valid sequence.
TEST(Utf8To1251, EachInvalidPartIsOneQuestionMark) {
    const To1251Case cases[] = {
        {"stray byte", "a\xFF" "b", "a?b", 1, 0},
        {"cut sequence", "\xE2\x82", "?", 1, 0},
        {"cut emoji", "\xF0\x9F\x98", "?", 1, 0},
        {"overlong", "\xC0\xAF", "??", 2, 0},
        {"surrogate", "\xED\xA0\x80", "???", 3, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????", 4, 0},
        {"continuations alone", "\x80\xBF", "??", 2, 0},
        {"invalid byte after an emoji and joiner", "😀\u200D\xFF", "??", 2, 0},
    };
    for (const auto& c : cases) {
        const Cp1251Text got = Utf8To1251Counted(c.utf8);
        EXPECT_EQ(got.text, c.cp1251) << c.what;
        EXPECT_EQ(got.lost, c.lost) << c.what;
        EXPECT_EQ(got.approximated, c.approximated) << c.what;
    }
}

TEST(Utf8To1251, PlainConversionIsStrict) {
    // Widgets test single characters with it: no close forms there, one '?'
    // per code point without an exact byte, one per invalid part.
    struct Case { std::string utf8, cp1251; };
    const Case cases[] = {
        {"é", "?"}, {"ß", "?"}, {"—", "\x97"}, {"‐", "?"}, {"e\u0301", "e?"}, {"и\u0306", "\xE8?"},
        {"👍🏽", "?" "?"}, {"\xE2\x82", "?"}, {"\xC0\xAF", "?" "?"}, {"Ёлка", "\xA8\xEB\xEA\xE0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

// ---- Validity and repair -----------------------------------------------

struct RepairCase {
    const char* what;
    std::string bytes;
    std::string repaired;  // equal to bytes when they are valid
};

// Valid input passes through unchanged. In invalid input, each maximal invalid subpart becomes one
// U+FFFD, so E2 82 before E2 82 AC becomes one R followed by €. In the standard's example, F1 80
// 80 and E1 80 each become a single R.
TEST(Utf8Validity, RepairReplacesEachMaximalInvalidSubpart) {
    const std::string R = "\uFFFD";
    const RepairCase cases[] = {
        {"empty", "", ""},
        {"ASCII", "plain", "plain"},
        {"two-byte", "Grüße, Привет", "Grüße, Привет"},
        {"three-byte", "你好 €", "你好 €"},
        {"four-byte", "😀👍🏽", "😀👍🏽"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"noncharacter U+FFFF is valid", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"U+FFFD itself", R, R},
        {"overlong two-byte", "\xC0\xAF", R + R},
        {"overlong NUL", "\xC0\x80", R + R},
        {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
        {"overlong four-byte", "\xF0\x80\x80\xAF", R + R + R + R},
        {"high surrogate", "\xED\xA0\x80", R + R + R},
        {"low surrogate", "\xED\xBF\xBF", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"lead byte F5", "\xF5\x80\x80\x80", R + R + R + R},
        {"FE and FF", "\xFE\xFF", R + R},
        {"cut two-byte at the end", "ab\xD0", "ab" + R},
        {"cut three-byte in the middle", "a\xE2\x82" "b", "a" + R + "b"},
        {"cut four-byte", "\xF0\x9F\x98", R},
        {"cut sequence before a whole one", "\xE2\x82\xE2\x82\xAC", R + "€"},
        {"stray continuation", "\x80", R},
        {"two stray continuations", "x\x80\xBFy", "x" + R + R + "y"},
        // The example of the Unicode standard (U+FFFD substitution of maximal subparts).
        {"standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + R + R + R + "b" + R + "c" + R + R + "d"},
    };
    for (const auto& c : cases) {
        // Validity comes from the table itself: a case is valid exactly when repair leaves it
        // unchanged.
        const bool valid = c.bytes == c.repaired;
        EXPECT_EQ(IsValidUtf8(c.bytes), valid) << c.what;
        EXPECT_EQ(RepairUtf8(c.bytes), c.repaired) << c.what;
        // Whatever went in, the repaired output must pass IsValidUtf8.
        EXPECT_TRUE(IsValidUtf8(c.repaired)) << c.what;
    }
}

// ---- Cutting at a byte limit ------------------------------------------------

struct CutCase {
    const char* what;
    std::string text;
    std::size_t maxBytes;
    std::string expected;
};

TEST(CutUtf8, KeepsCharactersAndGraphemesWhole) {
    const CutCase cases[] = {
        {"fits", "abc", 5, "abc"},
        {"exact", "abc", 3, "abc"},
        {"ASCII", "abc", 2, "ab"},
        {"nothing", "abc", 0, ""},
        {"Cyrillic inside a letter", "Привет", 5, "Пр"},
        {"Cyrillic on a boundary", "Привет", 4, "Пр"},
        {"Chinese", "你好", 5, "你"},
        {"first character too long", "你好", 2, ""},
        {"emoji", "x😀", 4, "x"},
        {"before a skin tone", "x👍🏽", 6, "x"},
        {"inside a joined family", "a👨‍👩‍👧", 16, "a"},
        {"after a whole family", "a👨‍👩‍👧b", 19, "a👨‍👩‍👧"},
        {"inside a flag", "🇩🇪🇫🇷", 12, "🇩🇪"},
        {"between flags", "🇩🇪🇫🇷", 8, "🇩🇪"},
        {"indicators pair from the start of their run", "🇫🇩🇪🇫", 12, "🇫🇩"},
        {"before a combining mark", "ab e\u0301", 4, "ab "},
        {"after the combining mark", "ab e\u0301x", 6, "ab e\u0301"},
        {"grapheme longer than the limit: whole code points", "e\u0301\u0302", 4, "e\u0301"},
        {"not between CR and LF", "a\r\nb", 2, "a"},
        {"invalid bytes are single characters", "\xFF\xFF\xFF", 2, "\xFF\xFF"},
        {"an invalid part is cut anywhere", "a\xE2\x82", 2, "a\xE2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutUtf8(c.text, c.maxBytes), c.expected) << c.what;
    }
}

// Every limit from 0 to one past the size is tried, so each possible cut point in the mixed text
// is met.
TEST(CutUtf8, EveryLimitOfAMixedTextGivesValidText) {
    const std::string text =
        "Hi Привет Grüße e\u0301 你好 👍🏽 👨‍👩‍👧 🇩🇪🇫🇷 שָׁלוֹם \r\n ok";
    std::size_t previous = 0;
    for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
        const std::string_view cut = CutUtf8(text, limit);
        EXPECT_LE(cut.size(), limit) << limit;
        EXPECT_TRUE(IsValidUtf8(cut)) << limit;
        // The cut must be a prefix of the input, never a rewritten copy.
        EXPECT_EQ(text.substr(0, cut.size()), cut) << limit;
        EXPECT_GE(cut.size(), previous) << limit;  // a higher limit never keeps less
        // A code point is at most 4 bytes: a cut never loses more than a
        // grapheme, and a plain ASCII stretch is cut right at the limit.
        if (limit >= 4) {
            EXPECT_GT(cut.size(), 0u) << limit;
        }
        previous = cut.size();
    }
    EXPECT_EQ(CutUtf8(text, 2), "Hi");
    // The text ends in ASCII, so one byte short drops only the final k.
    EXPECT_EQ(CutUtf8(text, text.size() - 1), text.substr(0, text.size() - 1));
}

// ---- Exact 1251 forms and name comparison ----------------------------------

TEST(CanHold1251, OnlyCharactersWithAnExactByte) {
    struct Case { const char* what; std::string utf8; bool holds; };
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "Nick_42", true},
        {"Russian and signs", "Ёлка №5 — «ок» €", true},
        {"Serbian and Ukrainian", "Ђорђе Ґанок", true},
        {"U+0098", "\u0098", true},
        {"Latin with accent", "José", false},
        {"decomposed й", "и\u0306", false},
        {"Greek", "Σ", false},
        {"emoji", "😀", false},
        {"invalid byte", "\xCF\xF0\xE8", false},  // 1251 bytes, not UTF-8
        {"cut sequence", "\xD0", false},
    };
    // Text that holds must also survive the trip to 1251 and back unchanged, which ties
    // CanHold1251 to both conversions.
    for (const auto& c : cases) {
        EXPECT_EQ(CanHold1251(c.utf8), c.holds) << c.what;
        if (c.holds) {
            EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(c.utf8)), c.utf8) << c.what;
        }
    }
}

// Folding follows only the 1251 letter pairs. Letters 1251 lacks, such as é or σ, match only
// themselves, and invalid bytes compare as raw bytes.
TEST(EqualsNoCaseUtf8, FoldsWhat1251Folds) {
    struct Case { std::string a, b; bool equal; };
    const Case cases[] = {
        {"Nick", "nICK", true},
        {"Привет", "пРИВЕТ", true},
        {"ёлка", "ЁЛКА", true},
        {"ёлка", "ЕЛКА", false},
        {"Ґанок", "ґАНОК", true},
        {"ђ ў ї ј љ", "Ђ Ў Ї Ј Љ", true},
        {"é", "É", false},  // not folded by the 1251 rules
        {"é", "é", true},
        {"σ", "Σ", false},
        {"Straße", "STRASSE", false},
        {"ab", "abc", false},
        {"\xFF", "\xFF", true},
        {"\xFF", "\xFE", false},
        {"\xFF", "\uFFFD", false},  // an invalid byte is not its replacement
    };
    for (const auto& c : cases) {
        // Each case is checked both ways round, so the comparison must be symmetric.
        EXPECT_EQ(EqualsNoCaseUtf8(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(EqualsNoCaseUtf8(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

// All 65536 byte pairs are converted to UTF-8 and compared, so the UTF-8 folding cannot drift from
// the 1251 one; ADD_FAILURE inside the if reports only the pairs that disagree.
TEST(EqualsNoCaseUtf8, AgreesWith1251OnEveryPairOfBytes) {
    for (int x = 0; x < 256; ++x) {
        const std::string ux = Cp1251ToUtf8(Byte(x));
        EXPECT_EQ(ToUpperUtf8Name(ux), Cp1251ToUtf8(ToUpper1251(Byte(x)))) << x;
        for (int y = 0; y < 256; ++y) {
            const bool expected = EqualsNoCase1251(Byte(x), Byte(y));
            if (EqualsNoCaseUtf8(ux, Cp1251ToUtf8(Byte(y))) != expected) {
                ADD_FAILURE() << "bytes " << x << " and " << y;
            }
        }
    }
    // Characters 1251 lacks, ß and é, and an invalid byte all pass through ToUpperUtf8Name
    // untouched.
    EXPECT_EQ(ToUpperUtf8Name("ёлка Straße é \xFF"), "ЁЛКА STRAßE é \xFF");
}

}  // namespace
}  // namespace quorix::text
