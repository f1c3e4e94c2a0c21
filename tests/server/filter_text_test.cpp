// The bad-word filter and the bad-word list file.

#include "common/temp_folder.h"
#include "common/text.h"
#include "server/core/messaging/bad_words.h"
#include "server/core/messaging/filter_text.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quorix::server {
namespace {

// Builds the list through SetWords, so each test starts from exactly the words given, in the order
// given.
BadWordList Words(std::vector<std::string> words) {
    BadWordList list;
    list.SetWords(std::move(words));
    return list;
}

// One row of the table test. The name is printed when the row fails, and text and expected are
// 1251 bytes that the loop converts to UTF-8 before filtering.
struct FilterCase {
    const char* name;
    BadWordsMode mode;
    std::string text;
    std::string expected;
};

// Only whole words are matched: "fools" stays. Apostrophe (0x27) is not a separator, so "'fool'"
// is one word and stays. Digits are separators, so "fool123" gives "*123".
TEST(FilterText, Table) {
    const BadWordList list = Words({"fool", "\xE4\xF3\xF0\xE0\xEA" /* durak, lower case */, "\xB8\xEB\xEA\xE0"});
    const std::vector<FilterCase> cases = {
        {"star, upper case word", BadWordsMode::ReplaceWithStar, "You FOOL!", "You *!"},
        {"longer word is another word", BadWordsMode::ReplaceWithStar, "fools", "fools"},
        {"remove keeps separators", BadWordsMode::Remove, "a fool.", "a ."},
        {"digits separate", BadWordsMode::ReplaceWithStar, "fool123", "*123"},
        {"apostrophe joins", BadWordsMode::ReplaceWithStar, "'fool'", "'fool'"},
        {"replacement text", BadWordsMode::ReplaceWithText, "fool, Fool", "<c>, <c>"},
        {"Cyrillic upper case", BadWordsMode::ReplaceWithStar, "\xC4\xD3\xD0\xC0\xCA!", "*!"},
        {"Cyrillic mixed case", BadWordsMode::ReplaceWithStar, "\xE4\xD3\xF0\xC0\xEA", "*"},
        {"Yo pairs outside the block", BadWordsMode::ReplaceWithStar, "\xA8\xCB\xCA\xC0", "*"},
        {"Cyrillic letters do not split", BadWordsMode::ReplaceWithStar, "fool\xE0", "fool\xE0"},
        {"CR LF split", BadWordsMode::ReplaceWithStar, "fool\r\nfool", "*\r\n*"},
        {"control bytes join", BadWordsMode::ReplaceWithStar, std::string("fo\0ol", 5), std::string("fo\0ol", 5)},
        {"empty text", BadWordsMode::ReplaceWithStar, "", ""},
        {"off", BadWordsMode::Off, "fool", "fool"},
        {"unknown mode changes nothing", static_cast<BadWordsMode>(7), "fool", "fool"},
        {"only separators", BadWordsMode::Remove, " !?(){}", " !?(){}"},
    };
    // Texts are held in UTF-8; the list file is 1251.
    for (const FilterCase& c : cases)
        EXPECT_EQ(FilterText(text::Cp1251ToUtf8(c.text), list, c.mode, "<c>"), text::Cp1251ToUtf8(c.expected))
            << c.name;
}

// Letters 1251 does not fold stay as they are; a word of another script
// is never cut inside a character.
TEST(FilterText, OtherScriptsAreWordsOfTheirOwn) {
    const BadWordList list = Words({"fool"});
    EXPECT_EQ(FilterText("\u00E9fool FOOL\U0001F44B fool", list, BadWordsMode::ReplaceWithStar, ""),
              "\u00E9fool FOOL\U0001F44B *");
    // The 1251 byte E9 is the Cyrillic short i, not the Latin e acute.
    EXPECT_EQ(FilterText("\u00E9 \u00C9 \u0439 \u0419", Words({"\xE9"}), BadWordsMode::ReplaceWithStar, ""),
              "\u00E9 \u00C9 * *");
}

TEST(FilterText, EmptyListChangesNothing) {
    EXPECT_EQ(FilterText("fool", BadWordList(), BadWordsMode::ReplaceWithStar, "x"), "fool");
}

// Every byte value: between two bad words it either splits them (both
// replaced) or joins them into one word that is not bad.
TEST(FilterText, SeparatorClassOfEveryByte) {
    // Holds the bytes the test expects to split words. 0x27, 0x22, 0x3A, 0x3C and 0x3E fall
    // between ranges and join words, and so do letters, other control bytes and every byte from
    // 0x80 up.
    auto inRanges = [](int b) {
        const int ranges[][2] = {{0x0A, 0x0A}, {0x0D, 0x0D}, {0x20, 0x21}, {0x23, 0x26}, {0x28, 0x39},
                                 {0x3B, 0x3B}, {0x3D, 0x3D}, {0x3F, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}};
        for (auto& r : ranges)
            if (b >= r[0] && b <= r[1]) return true;
        return false;
    };
    const BadWordList list = Words({"bad"});
    // Checks FilterText and IsWordSeparator against the same expectation. For b = 0x20 the text
    // "bad bad" must become "* *". For b = 0x61 the text "badabad" is one word that is not on the
    // list and stays unchanged.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const std::string text = std::string("bad") + c + "bad";
        const std::string expected = inRanges(b) ? std::string("*") + c + "*" : text;
        EXPECT_EQ(FilterText(text, list, BadWordsMode::ReplaceWithStar, ""), expected) << "byte " << b;
        EXPECT_EQ(IsWordSeparator(static_cast<unsigned char>(b)), inRanges(b)) << "byte " << b;
    }
}

// The empty line between CR LF pairs is dropped, and the last line is still read without a closing
// CR LF. The returned 0 matches KeepsTheFirst500, where the return value counts the words left
// out.
TEST(BadWordFile, LoadSkipsEmptyLinesAndKeepsOrder) {
    testing::TempFolder folder;
    std::ofstream(folder / "badwords.dat", std::ios::binary) << "one\r\n\r\ntwo\r\nthree";
    BadWordList list;
    EXPECT_EQ(list.LoadServerBadWords(folder / "badwords.dat"), 0u);
    EXPECT_EQ(list.words(), (std::vector<std::string>{"one", "two", "three"}));
}

// Loading replaces the list rather than adding to it: the word "old" from before is gone even
// though nothing was read.
TEST(BadWordFile, MissingFileGivesEmptyList) {
    testing::TempFolder folder;
    BadWordList list = Words({"old"});
    list.LoadServerBadWords(folder / "absent.dat");
    EXPECT_TRUE(list.empty());
}

// A distinct word of letters only for each number (digits split words).
std::string Letters(int n) {
    // Writes n in base 26, lowest digit first, after a leading "w". For example, 1 gives "wb", 26
    // gives "wab" and 27 gives "wbb". Because the top digit is never 'a', no two positive numbers
    // give the same word.
    std::string word = "w";
    for (; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
    return word;
}

TEST(BadWordFile, KeepsTheFirst500) {
    testing::TempFolder folder;
    {
        std::ofstream out(folder / "badwords.dat", std::ios::binary);
        for (int i = 1; i <= 510; ++i) out << Letters(i) << "\r\n";
    }
    BadWordList list;
    // 510 words are written, 500 are kept and 10 are reported as left out. Letters(501) passing
    // through unchanged while Letters(500) is starred shows that the cut keeps the first 500 words
    // of the file.
    EXPECT_EQ(list.LoadServerBadWords(folder / "badwords.dat"), 10u);
    ASSERT_EQ(list.words().size(), 500u);
    EXPECT_EQ(list.words().back(), Letters(500));
    EXPECT_EQ(FilterText(Letters(501) + " " + Letters(500), list, BadWordsMode::ReplaceWithStar, ""),
              Letters(501) + " *");
}

// The last word also ends with CR LF, and the 1251 bytes are written unchanged. Reading the file
// back gives the same words in the same order.
TEST(BadWordFile, SaveWritesOneWordPerCrLfLineAndReadsBack) {
    testing::TempFolder folder;
    const BadWordList list = Words({"fool", "\xE4\xF3\xF0\xE0\xEA"});
    ASSERT_TRUE(list.SaveServerBadWords(folder / "badwords.dat"));
    std::ifstream in(folder / "badwords.dat", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "fool\r\n\xE4\xF3\xF0\xE0\xEA\r\n");
    BadWordList again;
    again.LoadServerBadWords(folder / "badwords.dat");
    EXPECT_EQ(again.words(), list.words());
}

}  // namespace
}  // namespace quorix::server
