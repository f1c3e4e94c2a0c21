// The index over the chat logs, on real log files in a temporary Logs
// folder: lines in 1251 and in UTF-8, lines appended after an update, files
// truncated, replaced or deleted, and queries full of the index's own
// syntax. Also the reading of a log line's stamp and of its neighbours.

#include <gtest/gtest.h>

#include <fstream>

#include "client/core/chat_log.h"
#include "client/core/chat_log_reading.h"
#include "client/tools/log_index.h"
#include "client_fixture.h"
#include "common/text.h"

namespace quorix::client::test {
namespace {

namespace fs = std::filesystem;

// Drives the chat-log index against real files written into a temporary Logs folder. The fixture
// opens a LogIndex whose file sits in the temporary directory. Each test appends raw bytes with
// Append, runs Update or UpdateAll, then searches through Find or Lines. Those helpers parse the
// typed text with ParseLogQuery, as a query typed by a user would be. Every test updates the index
// after changing files and before searching. The last two tests call the stamp, encoding and query
// helpers directly, with no index.
std::string Cp1251(const char* utf8) { return text::Utf8ToCp1251(utf8); }

// Opens in binary append mode, so 1251 bytes and CRLF land unchanged after what is already there;
// a missing file is created.
void Append(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << bytes;
}

class LogIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        fs::create_directories(logs());
        // Open takes the index file placed in the temporary directory and the Logs folder, which
        // has to exist first; a failure ends the test and prints the index's error text.
        ASSERT_TRUE(index.Open(LogIndex::FileIn(dir.path()), logs())) << index.error();
    }
    fs::path logs() const { return dir.path() / "Logs"; }
    // A failed update counts as a test failure but still returns zeroed progress, so callers can
    // read its counters without checking.
    LogIndexProgress Update() {
        const auto progress = index.UpdateAll();
        EXPECT_TRUE(progress) << index.error();
        return progress.value_or(LogIndexProgress{});
    }
    // Every search must leave error() empty whatever was typed; the failing query is printed with
    // the message.
    std::vector<LogHit> Find(const char* typed) {
        std::vector<LogHit> hits = index.Search(ParseLogQuery(QString::fromUtf8(typed)));
        EXPECT_EQ(index.error(), "") << typed;
        return hits;
    }
    std::vector<QString> Lines(const char* typed) {
        std::vector<QString> lines;
        for (const LogHit& hit : Find(typed)) lines.push_back(hit.line);
        return lines;
    }

    TempDir dir;
    LogIndex index;
};

// Three lines are expected: two in general.log, written in 1251, and the peer's UTF-8 line;
// $client$.log is not indexed, as the last case confirms.
TEST_F(LogIndexTest, FindsLinesOfBothEncodingsNewestFirst) {
    Append(logs() / "general.log", Cp1251("[01.02.2026 10:00:00] Вася> Привет всем\r\n"
                                          "[01.02.2026 10:05:00] Вася> second line in English\r\n"));
    // The peer's log name comes from ChatLogPath given a 1251 name, while the file's contents stay
    // UTF-8, with an emoji that 1251 cannot hold.
    Append(ChatLogPath(logs(), Cp1251("Петя")), "[01.02.2026 11:00:00] Петя> Привет, ура 😀 победа\r\n");
    Append(logs() / "$client$.log", "[01.02.2026 12:00:00] привет from the client's own log\r\n");
    EXPECT_EQ(Update().linesAdded, 3);

    struct Case {
        const char* query;
        std::vector<QString> lines;
    };
    const QString vasya = QString::fromUtf8("[01.02.2026 10:00:00] Вася> Привет всем");
    const QString petya = QString::fromUtf8("[01.02.2026 11:00:00] Петя> Привет, ура 😀 победа");
    const QString english = QString::fromUtf8("[01.02.2026 10:05:00] Вася> second line in English");
    // Expected lines are UTF-8 QStrings that keep the stamp and drop the CRLF, whichever encoding
    // the file used.
    const Case cases[] = {
        {"привет", {petya, vasya}},          // newest first
        {"ПРИВЕТ ВСЕМ", {vasya}},            // every word must match
        {"побе", {petya}},                   // the last word as a prefix
        {"english SECOND", {english}},
        {"вася петя", {}},                   // in different lines only
        {"прив побе", {}},                   // only the last word is a prefix
        {"client", {}},                      // the client's own log is not indexed
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.query), c.lines) << c.query;

    const std::vector<LogHit> hits = Find("победа");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].conversation, QString::fromUtf8("Петя"));
    // The hit's time is read from the line's stamp, and its conversation comes back as the UTF-8
    // form of the name passed to ChatLogPath.
    EXPECT_EQ(hits[0].when, QDateTime(QDate(2026, 2, 1), QTime(11, 0)));
    // Two lines are asked for on each side, but the file holds one line, so only the hit comes
    // back: the window is clipped at both ends of the file.
    const std::vector<LogFileLine> around = LogLinesAround(hits[0].file, hits[0].offset, 2, 2);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].text, petya);
}

TEST_F(LogIndexTest, FollowsAppendsTruncationReplacementAndDeletion) {
    const fs::path log = logs() / "talk.log";
    // The second line has no CRLF yet, so the index holds it back until its end arrives.
    Append(log, "[01.02.2026 10:00:00] a> first apple\r\n[01.02.2026 10:01:00] a> half");
    Update();
    EXPECT_EQ(Find("apple").size(), 1u);
    EXPECT_TRUE(Find("half").empty()) << "a line without its end is still being written";

    // Completes the held line and adds one more, so linesAdded is 2 and the joined text is found
    // as one word, halfway.
    Append(log, "way banana\r\n[01.02.2026 10:02:00] b> cherry\r\n");
    EXPECT_EQ(Update().linesAdded, 2);
    EXPECT_EQ(Lines("halfway"), std::vector<QString>{QStringLiteral("[01.02.2026 10:01:00] a> halfway banana")});
    EXPECT_EQ(Find("cherry").size(), 1u);

    // Truncated, then written anew: the old lines go.
    { std::ofstream(log, std::ios::binary | std::ios::trunc) << "[02.02.2026 09:00:00] c> date\r\n"; }
    EXPECT_EQ(Update().filesReindexed, 1);
    EXPECT_TRUE(Find("apple").empty());
    EXPECT_EQ(Find("date").size(), 1u);

    // Replaced by a longer file with other first bytes.
    { std::ofstream(log, std::ios::binary | std::ios::trunc) << "[03.02.2026 09:00:00] d> elder fig\r\n"; }
    EXPECT_EQ(Update().filesReindexed, 1);
    EXPECT_TRUE(Find("date").empty());
    EXPECT_EQ(Find("fig elder").size(), 1u);

    // The lines of a deleted file are dropped at the next update.
    fs::remove(log);
    Update();
    EXPECT_TRUE(Find("fig").empty());
}

TEST_F(LogIndexTest, IndexesInBoundedStepsAndCutsHugeLines) {
    std::string content;
    // 2000 short lines, each with its own numbered word and the word ok, add up to far more than
    // 4096 bytes.
    for (int i = 0; i < 2000; ++i) content += "[01.02.2026 10:00:00] a> line number" + std::to_string(i) + " ok\r\n";
    content += "[01.02.2026 10:00:00] a> " + std::string(100000, 'x') + " tailword\r\n";
    content += "[01.02.2026 10:00:00] a> after the long one\r\n";
    Append(logs() / "big.log", content);
    // A step limited by 4096 cannot cover the whole file, so done stays false; the UpdateAll that
    // follows finishes the rest.
    const auto first = index.Update(4096);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->done);
    Update();
    EXPECT_EQ(Find("number1999").size(), 1u);
    // All 2000 lines hold ok, but Search returns at most 500 hits.
    EXPECT_EQ(Find("ok").size(), 500u);  // kMaxLogHits
    EXPECT_EQ(Find("after long").size(), 1u);
    // Only a leading part of the 100000-character line is indexed, so its last word is not found,
    // yet the next line still is: the cut keeps line boundaries.
    EXPECT_TRUE(Find("tailword").empty()) << "beyond the part of the line kept";
}

TEST_F(LogIndexTest, QueriesAreNeverSyntax) {
    // One line full of words and signs that a full-text query language could read as operators.
    Append(logs() / "odd.log",
           "[01.02.2026 10:00:00] a> rock AND roll - it's *fine* \"quoted\" NEAR(x y) col:umn\r\n");
    Update();
    struct Case {
        const char* query;
        std::size_t hits;
    };
    // Signs are dropped and what is left is searched as plain words. AND and NEAR match the text.
    // A lone quote, star, dash, bracket or backslash leaves no word and finds nothing. The
    // SQL-like text finds no line because every word in it must match.
    const Case cases[] = {
        {"AND", 1}, {"and OR not", 0}, {"\"", 0}, {"\"quoted", 1}, {"quoted\"", 1}, {"*", 0},
        {"fine*", 1}, {"-", 0}, {"roll -rock", 1}, {"NEAR(x y)", 1}, {"col:umn", 1}, {"^rock", 1},
        {"((", 0}, {"'; DROP TABLE lines; --", 0}, {"it's", 1}, {"", 0}, {"   ", 0}, {"\\", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Find(c.query).size(), c.hits) << c.query;
    EXPECT_EQ(Find("rock").size(), 1u) << "the index survives every query";
}

TEST(LogReading, StampsAndEncodings) {
    struct Case {
        const char* line;
        std::optional<QDate> date;
        std::optional<QTime> time;
        std::size_t length;
    };
    // length counts the bracketed stamp and the space after it: [01.02.2026 9:05:07] is 20
    // characters, so 21. An impossible date or unreadable text yields neither part and a length of
    // 0.
    const Case cases[] = {
        {"[01.02.2026 9:05:07] a> x", QDate(2026, 2, 1), QTime(9, 5, 7), 21},
        {"[01.02.2026 19:05:07] a> x", QDate(2026, 2, 1), QTime(19, 5, 7), 22},
        {"[9:05:07] a> x", std::nullopt, QTime(9, 5, 7), 10},
        {"[01.02.2026] a> x", QDate(2026, 2, 1), std::nullopt, 13},
        {"[31.02.2026 10:00:00] no such day", std::nullopt, std::nullopt, 0},
        {"[wow] a> x", std::nullopt, std::nullopt, 0},
        {"no stamp", std::nullopt, std::nullopt, 0},
        {"[", std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const LogStamp stamp = ParseLogStamp(c.line);
        EXPECT_EQ(stamp.date, c.date) << c.line;
        EXPECT_EQ(stamp.time, c.time) << c.line;
        EXPECT_EQ(stamp.length, c.length) << c.line;
    }
    // 1251 bytes, UTF-8 that 1251 cannot hold, and plain ASCII.
    EXPECT_EQ(LogLineUtf8(Cp1251("Привет\r\n")), "Привет");
    EXPECT_EQ(LogLineUtf8("Ура 😀"), "Ура 😀");
    EXPECT_EQ(LogLineUtf8("plain"), "plain");
}

TEST(LogQuery, WordsAndHighlights) {
    // Quotes, the leading dash, the star and the comma are stripped, and the words are lowercased.
    const LogQuery query = ParseLogQuery(QString::fromUtf8("  Привет, \"WORLD\" -wor* "));
    EXPECT_EQ(query.words, (std::vector<QString>{QString::fromUtf8("привет"), QStringLiteral("world"),
                                                 QStringLiteral("wor")}));
    // Each word is quoted so it cannot act as syntax, and only the last gets the star that makes
    // it a prefix.
    EXPECT_EQ(MatchExpression(query), QString::fromUtf8("\"привет\" \"world\" \"wor\"*"));
    const QString line = QString::fromUtf8("ПРИВЕТ world, worse sword");
    // Highlights are start and length pairs: ПРИВЕТ at 0 for 6, world at 7 for 5, worse at 14 for
    // 5, because the prefix wor marks the whole word. sword is skipped, since a prefix must start
    // the word.
    EXPECT_EQ(QueryWordsIn(line, query), (std::vector<TextMatch>{{0, 6}, {7, 5}, {14, 5}}));

    QString many;
    // A hundred distinct words are cut down to kMaxQueryWords.
    for (int i = 0; i < 100; ++i) many += QStringLiteral("w%1 ").arg(i);
    EXPECT_EQ(ParseLogQuery(many).words.size(), static_cast<std::size_t>(kMaxQueryWords));
}

}  // namespace
}  // namespace quorix::client::test
