// The picker's emoji set and its search: what a typed query finds, in either
// language, and that no query (however odd) breaks the search.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client/core/emoji_set.h"

namespace quorix::client {
namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::set<std::string_view> Found(const QString& query) {
    std::set<std::string_view> texts;
    for (std::size_t i : FindEmoji(query)) texts.insert(EmojiSet()[i].text);
    return texts;
}

TEST(EmojiSet, EveryEmojiIsNamedInBothLanguagesOnceAndFoundByItsNames) {
    constexpr std::size_t kAtLeast = 300, kAtMost = 800;  // the common set, not the whole of Unicode
    ASSERT_GE(EmojiSet().size(), kAtLeast);
    ASSERT_LE(EmojiSet().size(), kAtMost);
    std::set<std::string_view> texts;
    for (std::size_t i = 0; i < EmojiSet().size(); ++i) {
        const Emoji& e = EmojiSet()[i];
        EXPECT_TRUE(texts.insert(e.text).second) << e.name << " twice";
        EXPECT_FALSE(e.name.empty()) << e.text;
        EXPECT_FALSE(e.russian.empty()) << e.name;
        EXPECT_EQ(Q(e.text).toUtf8().toStdString(), e.text) << e.name << " is not UTF-8";
        for (std::string_view name : {e.name, e.russian, e.text}) {
            const std::vector<std::size_t> found = FindEmoji(Q(name));
            EXPECT_NE(std::find(found.begin(), found.end(), i), found.end()) << name << " does not find " << e.text;
        }
    }
}

TEST(EmojiSet, QueriesFindByTheBeginningsOfWordsInEitherLanguage) {
    struct Case {
        const char* query;
        std::vector<std::string_view> finds, missing;
    };
    const Case cases[] = {
        {"heart", {"❤️", "💔", "😍", "💙"}, {"😀", "🐶"}},
        {"HeArT", {"❤️", "💔"}, {"😀"}},
        {"hea", {"❤️", "💙"}, {"😀"}},
        {"art", {"🎨"}, {"❤️", "💔"}},  // inside "heart" is not the beginning of a word
        {"red heart", {"❤️"}, {"💙", "💚", "🍎"}},
        {"  heart   red ", {"❤️"}, {"💙"}},  // order and spacing of the words do not matter
        {"thumbs up", {"👍"}, {"👎"}},
        {"cat", {"🐱", "😺", "😻"}, {"🐶"}},
        {"сердце", {"❤️", "💔"}, {"😀"}},
        {"СЕРДЦЕ", {"❤️"}, {"😀"}},
        {"красное сердце", {"❤️"}, {"💙"}},
        {"ёж", {"🦔"}, {}},
        {"еж", {"🦔"}, {}},
        {"желтое", {"💛"}, {"❤️"}},
        {"flag russia", {"🇷🇺"}, {"🇺🇦", "🏁"}},
        {"флаг", {"🇷🇺", "🏳️"}, {"❤️"}},
        {"heart-eyes", {"😍", "😻"}, {"💔"}},
        {"1st", {"🥇"}, {"🥈"}},
        {"👍", {"👍"}, {"👎"}},      // the emoji finds itself
        {"❤", {"❤️"}, {"💙"}},       // typed without its variation selector
        {"qzxv", {}, {"😀"}},
    };
    for (const Case& c : cases) {
        const std::set<std::string_view> found = Found(QString::fromUtf8(c.query));
        for (std::string_view e : c.finds) EXPECT_TRUE(found.count(e)) << c.query << " misses " << e;
        for (std::string_view e : c.missing) EXPECT_FALSE(found.count(e)) << c.query << " finds " << e;
    }
    EXPECT_TRUE(Found(QStringLiteral("qzxv")).empty());
    EXPECT_EQ(Found(QStringLiteral("👍")).size(), 1u);
}

TEST(EmojiSet, BlankQueriesShowTheWholeSetAndResultsKeepItsOrder) {
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")})
        EXPECT_EQ(FindEmoji(blank).size(), EmojiSet().size()) << blank.toStdString();
    for (const char* query : {"", "face", "heart", "flag"}) {
        const std::vector<std::size_t> found = FindEmoji(QString::fromUtf8(query));
        EXPECT_FALSE(found.empty()) << query;
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << query;
        EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << query;
    }
}

TEST(EmojiSet, OddQueriesFindNothingOrLittleAndNeverBreak) {
    QString loneSurrogates;  // halves of pairs in the wrong order, as a broken paste may give
    loneSurrogates.append(QChar(0xDE00)).append(QChar(0xD83D)).append(QChar(0xD83D));
    const QString longQuery = QString(100000, QLatin1Char('a'));
    const QString cases[] = {
        loneSurrogates,
        QString(1, QChar(0)),
        QStringLiteral("\u200d\u200d\ufe0f"),
        QStringLiteral("%1%2%s%n"),
        QStringLiteral("heart ") + longQuery,
        longQuery,
    };
    for (const QString& query : cases) {
        const std::vector<std::size_t> found = FindEmoji(query);
        for (std::size_t i : found) EXPECT_LT(i, EmojiSet().size());
    }
    EXPECT_TRUE(FindEmoji(longQuery).empty());
    EXPECT_TRUE(FindEmoji(QStringLiteral("heart ") + longQuery).empty());
    // Blanks around a query are not part of what is cut to length.
    EXPECT_EQ(Found(QString(10000, QLatin1Char(' ')) + QStringLiteral("heart")), Found(QStringLiteral("heart")));
}

TEST(EmojiRuns, WholeSequencesAndNothingElseGoToTheColourFont) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain text, digits 1 2 3 # *", {}},
        {"hi 👋", {{3, 2}}},
        {"😀❤️👍🏽", {{0, 8}}},                 // one run: 2 + 2 + 4 units
        {"a 👨‍👩‍👧 b", {{2, 8}}},              // a family joined with U+200D
        {"🇷🇺🇺🇦", {{0, 8}}},
        {"1️⃣ and #️⃣", {{0, 3}, {8, 3}}},   // keycaps
        {"❤ without its selector", {}},      // a text symbol stays with the text font
        {"✓ ★ © ™", {}},
        {"⭐☕ presented", {{0, 2}}},
        {"x🏳️‍🌈y", {{1, 6}}},
        {"🏴󠁧󠁢󠁥󠁮󠁧󠁿", {{0, 14}}},               // a flag spelled with tag characters
    };
    for (const Case& c : cases) EXPECT_EQ(EmojiRuns(QString::fromUtf8(c.text)), c.runs) << c.text;
}

TEST(EmojiRuns, BrokenTextNeverBreaksTheRuns) {
    const QString cases[] = {
        QString(1, QChar(0xD83D)),                                            // a high surrogate at the end
        QString(1, QChar(0xDE00)) + QStringLiteral("😀"),                    // a low one before a pair
        QStringLiteral("\u200d\u200d\ufe0f\u20e3"),                         // joiners with nothing to join
        QString(1, QChar(0xFE0F)),
        QString(),
    };
    for (const QString& text : cases)
        for (const TextRun& run : EmojiRuns(text)) {
            EXPECT_GE(run.start, 0);
            EXPECT_GT(run.length, 0);
            EXPECT_LE(run.start + run.length, text.size());
        }
}

}  // namespace
}  // namespace quorix::client
