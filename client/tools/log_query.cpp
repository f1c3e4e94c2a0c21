#include "client/tools/log_query.h"

#include <QStringList>

#include <algorithm>

namespace quorix::client {

namespace {

// The index's tokenizer keeps letters and digits together and splits on
// everything else; QChar's classes are close to its Unicode classes.
bool WordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

template <typename Visit>
void ForEachWord(const QString& text, Visit visit) {
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && !WordCharacter(text[at])) ++at;
        const qsizetype start = at;
        while (at < text.size() && WordCharacter(text[at])) ++at;
        if (at > start && !visit(start, at - start)) return;
    }
}

}  // namespace

LogQuery ParseLogQuery(const QString& typed) {
    LogQuery query;
    ForEachWord(typed, [&](qsizetype start, qsizetype length) {
        query.words.push_back(typed.mid(start, std::min<qsizetype>(length, kMaxQueryWordLength)).toLower());
        return query.words.size() < static_cast<std::size_t>(kMaxQueryWords);
    });
    return query;
}

QString MatchExpression(const LogQuery& query) {
    QStringList terms;
    // Words hold no quote (ParseLogQuery splits on them), so quoting is safe.
    for (const QString& word : query.words) terms << QLatin1Char('"') + word + QLatin1Char('"');
    if (!terms.isEmpty()) terms.last() += QLatin1Char('*');
    return terms.join(QLatin1Char(' '));
}

std::vector<TextMatch> QueryWordsIn(const QString& line, const LogQuery& query) {
    std::vector<TextMatch> found;
    if (query.empty()) return found;
    const QString& prefix = query.words.back();
    ForEachWord(line, [&](qsizetype start, qsizetype length) {
        const QString word = line.mid(start, length).toLower();
        const bool whole = std::find(query.words.begin(), query.words.end(), word) != query.words.end();
        if (whole || word.startsWith(prefix)) found.push_back({start, length});
        return true;
    });
    return found;
}

}  // namespace quorix::client
