#pragma once
// What a search over the chat logs asks for: the words of the typed query,
// every one of which must be in a line, the last one also as the start of
// a longer word (it may still be being typed). The query is never handed
// to the index as typed: its words are quoted, so operators, quotes, stars
// and minus signs are only ever text and no query is a syntax error.

#include <QString>

#include <vector>

#include "client/core/text_finder.h"

namespace quorix::client {

// A query longer than this is not a search anyone means; the rest is dropped.
inline constexpr int kMaxQueryWords = 16;
inline constexpr int kMaxQueryWordLength = 64;

struct LogQuery {
    std::vector<QString> words;  // lower case; the last one matches as a prefix
    bool empty() const { return words.empty(); }
};

// The words of the typed text: runs of letters and digits, as the index
// splits lines into words.
LogQuery ParseLogQuery(const QString& typed);

// The query as a full-text match expression: each word quoted, the last
// one with "*" after it.
QString MatchExpression(const LogQuery& query);

// Where the query's words are in a line, for highlighting: every whole
// word equal to one of them, and every word starting with the last one.
std::vector<TextMatch> QueryWordsIn(const QString& line, const LogQuery& query);

}  // namespace quorix::client
