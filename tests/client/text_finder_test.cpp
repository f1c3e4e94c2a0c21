// The find bar's matching: case folding of Latin and Cyrillic letters,
// counting, the starting match, and stepping with wrap-around.

#include <gtest/gtest.h>

#include "client/core/text_finder.h"

namespace quorix::client::test {
namespace {

// One search over text starting at position from: starts lists each expected match start, and
// current is the expected index into those matches of the starting one.
struct FindCase {
    const char* name;
    const char* text;
    const char* needle;
    qsizetype from;
    std::vector<qsizetype> starts;  // every match, in order
    int current;                    // -1: none
};

// Traced: in "aaaa" the search resumes after a match at 0, so the next is at 2. In "ab ab ab" from
// 4 the matches are 0, 3, 6 and the first at or after 4 is 6, index 2. From 7 none lies at or
// after, so it wraps to index 0.
const FindCase kFindCases[] = {
    {"latin any case", "Hello, hello, HELLO", "hello", 0, {0, 7, 14}, 0},
    {"cyrillic any case", "Привет ПРИВЕТ привет", "пРиВеТ", 0, {0, 7, 14}, 0},
    {"mixed scripts", "say Да and да", "ДА", 0, {4, 11}, 0},
    {"yo is its own letter", "ёлка елка", "ЁЛКА", 0, {0}, 0},
    {"no match", "nothing here", "absent", 0, {}, -1},
    {"empty needle finds nothing", "text", "", 0, {}, -1},
    {"matches do not overlap", "aaaa", "aa", 0, {0, 2}, 0},
    {"current is the first at or after from", "ab ab ab", "ab", 4, {0, 3, 6}, 2},
    {"from beyond the last wraps to the first", "ab ab ab", "ab", 7, {0, 3, 6}, 0},
};

TEST(TextFinder, FindsEveryMatchIgnoringCase) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        TextFinder finder;
        finder.Find(QString::fromUtf8(c.text), QString::fromUtf8(c.needle), c.from);
        std::vector<qsizetype> starts;
        for (const TextMatch& m : finder.matches()) {
            starts.push_back(m.start);
            // Length is compared with the needle's QString size, in UTF-16 units, not UTF-8 bytes,
            // since the Cyrillic cases differ there.
            EXPECT_EQ(m.length, QString::fromUtf8(c.needle).size());
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(finder.count(), c.starts.size());
        EXPECT_EQ(finder.current(), c.current);
        EXPECT_EQ(finder.currentMatch() != nullptr, c.current >= 0);
        EXPECT_FALSE(finder.capped());
    }
}

TEST(TextFinder, StepsWrapAroundBothWays) {
    TextFinder finder;
    // Without a from, the current match starts at 0. Forward from 0 it goes 1, 2, then wraps to 0,
    // 1. Backward from 1 it goes 0, then wraps to 2, 1, 0, 2.
    finder.Find(QStringLiteral("x.x.x"), QStringLiteral("X"));
    const std::vector<int> forward = {1, 2, 0, 1};
    for (int expected : forward) {
        ASSERT_TRUE(finder.Next());
        EXPECT_EQ(finder.current(), expected);
    }
    const std::vector<int> backward = {0, 2, 1, 0, 2};
    for (int expected : backward) {
        ASSERT_TRUE(finder.Previous());
        EXPECT_EQ(finder.current(), expected);
    }
    // A new Find with no match replaces the old matches, so stepping fails and current stays -1.
    finder.Find(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_FALSE(finder.Next());
    EXPECT_FALSE(finder.Previous());
    EXPECT_EQ(finder.current(), -1);
}

TEST(TextFinder, StopsCountingAtTheCap) {
    TextFinder finder;
    // Twice as many single-letter matches as the cap: the count stops at the cap and capped
    // reports that more were left.
    finder.Find(QString(static_cast<qsizetype>(kMaxFindMatches) * 2, QLatin1Char('a')), QStringLiteral("a"));
    EXPECT_EQ(finder.count(), kMaxFindMatches);
    EXPECT_TRUE(finder.capped());
}

}  // namespace
}  // namespace quorix::client::test
