// The log index's SQLite file: the logs it knows and how far each was
// indexed (`files`), the lines (`lines`), and their words in an FTS5 table
// over `lines`. Every value is a bound parameter; the match expression is
// built from quoted words only (MatchExpression).

#include "client/tools/log_index.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <fstream>
#include <map>
#include <set>

#include "client/core/chat_log_reading.h"
#include "client/settings/file_names.h"
#include "common/unicode_text.h"

namespace quorix::client {

namespace {

namespace fs = std::filesystem;

// The client's own log lies with the chat logs but holds no conversation.
constexpr const char* kClientLogName = "$client$.log";
constexpr const char* kLogExtension = ".log";
// ReadWholeLines reads the logs in pieces of this size, and the step budget is charged per piece
// read, not per line.
constexpr std::size_t kReadChunkBytes = 256 * 1024;
// How long a statement waits for another client's write before failing.
constexpr int kBusyWaitMs = 100;

// CheckOrCreate runs these in this order inside one transaction. lines_text is an external-content
// FTS5 table whose rows take the ids of `lines`, so it holds the words while the text itself stays
// in `lines`.
const char* const kCreate[] = {
    "CREATE TABLE files (id INTEGER PRIMARY KEY, name BLOB NOT NULL UNIQUE,"
    " size INTEGER NOT NULL, head BLOB NOT NULL)",
    "CREATE TABLE lines (id INTEGER PRIMARY KEY, file INTEGER NOT NULL, offset INTEGER NOT NULL,"
    " at INTEGER NOT NULL, text TEXT NOT NULL)",
    "CREATE INDEX lines_file ON lines (file)",
    // remove_diacritics 2 folds "ё" to "е" as well as accented Latin letters.
    "CREATE VIRTUAL TABLE lines_text USING fts5(text, content='lines', content_rowid='id',"
    " tokenize='unicode61 remove_diacritics 2')",
};
const char* const kDropOld[] = {"DROP TABLE IF EXISTS lines_text", "DROP TABLE IF EXISTS lines",
                                "DROP TABLE IF EXISTS files"};

QString SqlError(const QSqlQuery& query) {
    const QSqlError e = query.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Creates the tables in an empty file and empties one of an older layout;
// any other file is not ours.
QString CheckOrCreate(QSqlDatabase& db) {
    // Three reads decide. A file with no tables is created. One with tables must carry
    // kLogIndexApplicationId, and is then kept as it is at kLogIndexSchemaVersion, or dropped and
    // created again at any other version.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) return SqlError(q);
    const int id = q.value(0).toInt();
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return SqlError(q);
    const int version = q.value(0).toInt();
    q.finish();
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) return SqlError(q);
    const bool empty = q.value(0).toInt() == 0;
    q.finish();
    if (!empty && id != kLogIndexApplicationId) return QStringLiteral("the file is a database of another program");
    if (!empty && version == kLogIndexSchemaVersion) return QString();
    // IMMEDIATE takes the write lock at once, so a second client opening the same file waits for
    // it, up to kBusyWaitMs, instead of interleaving its own rebuild.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return SqlError(q);
    for (const char* statement : kDropOld)
        if (!q.exec(QLatin1String(statement))) return SqlError(q);
    for (const char* statement : kCreate)
        if (!q.exec(QLatin1String(statement))) return SqlError(q);
    // The identity and version are set last, in the same transaction as the tables, so they only
    // land when the whole rebuild commits.
    if (!q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kLogIndexApplicationId)) ||
        !q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kLogIndexSchemaVersion)) ||
        !q.exec(QStringLiteral("COMMIT"))) {
        const QString problem = SqlError(q);
        q.exec(QStringLiteral("ROLLBACK"));
        return problem;
    }
    return QString();
}

// Reads up to `bytes` from the start of the file. The result is shorter for a shorter file and
// empty when the file cannot be opened.
std::string ReadHead(const fs::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return head;
}

QDateTime ModificationTime(const fs::path& file) {
    const QDateTime written = QFileInfo(QString::fromStdString(file.string())).lastModified();
    return written.isValid() ? written : QDateTime::currentDateTime();
}

// A row of `files` held in memory for one Update. `size` is the offset just past the last whole
// line indexed, and `head` is the first bytes up to that offset, at most kLogHeadBytes.
struct KnownFile {
    qint64 id = 0;
    std::int64_t size = 0;
    std::string head;
};

// The logs of the folder, by file name.
std::vector<fs::path> LogFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be read ends the list early or leaves it empty. Update then drops from
    // the index every known log missing from the list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() == kLogExtension && path.filename() != kClientLogName && it->is_regular_file(ec))
            files.push_back(path);
    }
    return files;
}

struct LinesRead {
    std::int64_t end = 0;  // where the next read starts: after the last whole line taken
    bool more = false;     // stopped by the budget before the end of the file
};

// Hands each whole line of `path` from byte `from` to `take` (its offset and
// its bytes up to kMaxReadLogLineBytes, without the line end), until the end
// of the file, `take` refusing, or the line during which `budget` ran out:
// a line already begun is finished, so a line longer than a step still ends.
// A last line without its line end is still being written and waits.
template <typename Take>
LinesRead ReadWholeLines(const fs::path& path, std::int64_t from, std::int64_t& budget, Take take) {
    // Lines are handed on with result.end as their start, so `take` gets each line's own offset.
    // `line` carries a line split across pieces into the next read.
    LinesRead result{from, false};
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    std::int64_t chunkStart = from;
    std::string line, chunk(kReadChunkBytes, '\0');
    for (;;) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) return result;
        // Example: with a 2 MiB budget and 256 KiB pieces, the eighth piece brings the budget to
        // 0, and the first line ending after that read is the last one taken.
        budget -= static_cast<std::int64_t>(got);
        for (std::size_t at = 0; at < got;) {
            const std::size_t end = chunk.find('\n', at);
            // `chunk` keeps bytes of an earlier, longer read past `got`, so a newline found there
            // does not count.
            const std::size_t stop = end == std::string::npos || end >= got ? got : end;
            // Bytes past kMaxReadLogLineBytes are still read but not kept, so an overlong line is
            // cut rather than split into several lines.
            if (line.size() < kMaxReadLogLineBytes)
                line.append(chunk, at, std::min(stop - at, kMaxReadLogLineBytes - line.size()));
            // No line end in this piece: the partial line waits for the next read. At the end of
            // the file it is dropped, and result.end stays at its start.
            if (stop == got) break;
            if (!take(result.end, text::CutUtf8(line, kMaxReadLogLineBytes))) return result;
            result.end = chunkStart + static_cast<std::int64_t>(stop) + 1;
            line.clear();
            at = stop + 1;
            if (budget <= 0) {
                result.more = true;
                return result;
            }
        }
        chunkStart += static_cast<std::int64_t>(got);
    }
}

}  // namespace

// Qt registers database connections globally by name, so each instance takes its own name from a
// process-wide counter: quorix-log-index-1, -2 and so on.
LogIndex::LogIndex() {
    static std::atomic<int> next{1};
    connection_ = QStringLiteral("quorix-log-index-%1").arg(next++);
}

LogIndex::~LogIndex() { Close(); }

fs::path LogIndex::FileIn(const fs::path& tempFolder) { return tempFolder / "log_index.db"; }

bool LogIndex::Fail(const QString& what) {
    error_ = what.toStdString();
    return false;
}

// Close first removes any connection from an earlier Open, so the same name can be added again.
bool LogIndex::Open(const fs::path& indexFile, const fs::path& logsFolder) {
    Close();
    error_.clear();
    logs_ = logsFolder;
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(QString::fromStdString(indexFile.string()));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
        problem = db.open() ? CheckOrCreate(db) : db.lastError().text();
    }
    if (!problem.isEmpty()) {
        Close();
        return Fail(problem);
    }
    open_ = true;
    return true;
}

void LogIndex::Close() {
    open_ = false;
    if (!QSqlDatabase::contains(connection_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// Every change made in one step goes through a single IMMEDIATE transaction, and any failure rolls
// it back whole. The stored sizes and lines of all logs therefore stay consistent, and the next
// step starts again from them.
std::optional<LogIndexProgress> LogIndex::Update(std::int64_t budgetBytes) {
    if (!open_) return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    LogIndexProgress progress;
    QSqlQuery q(db);
    auto failed = [&](const QSqlQuery& bad) {
        Fail(SqlError(bad));
        q.exec(QStringLiteral("ROLLBACK"));
        return std::nullopt;
    };
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return failed(q);

    // Holds the indexed state of every log, keyed by the raw bytes of its file name as stored.
    std::map<QByteArray, KnownFile> known;
    if (!q.exec(QStringLiteral("SELECT id, name, size, head FROM files"))) return failed(q);
    while (q.next()) {
        const QByteArray head = q.value(3).toByteArray();
        known[q.value(1).toByteArray()] = {q.value(0).toLongLong(), q.value(2).toLongLong(),
                                           std::string(head.constData(), static_cast<std::size_t>(head.size()))};
    }
    q.finish();

    QSqlQuery forget(db), forgetText(db), addFile(db), setFile(db), addLine(db), addText(db);
    // An external-content FTS5 table only forgets a row's words through this 'delete' command,
    // which needs the old text. forgetText must therefore run before forget removes the rows from
    // `lines`.
    forgetText.prepare(QStringLiteral(
        "INSERT INTO lines_text (lines_text, rowid, text) SELECT 'delete', id, text FROM lines WHERE file = ?"));
    forget.prepare(QStringLiteral("DELETE FROM lines WHERE file = ?"));
    addFile.prepare(QStringLiteral("INSERT INTO files (name, size, head) VALUES (?, 0, x'')"));
    setFile.prepare(QStringLiteral("UPDATE files SET size = ?, head = ? WHERE id = ?"));
    addLine.prepare(QStringLiteral("INSERT INTO lines (file, offset, at, text) VALUES (?, ?, ?, ?)"));
    addText.prepare(QStringLiteral("INSERT INTO lines_text (rowid, text) VALUES (?, ?)"));
    auto forgetLines = [&](qint64 id) {
        forgetText.addBindValue(id);
        forget.addBindValue(id);
        return forgetText.exec() && forget.exec();
    };

    std::int64_t budget = budgetBytes;
    std::vector<fs::path> files = LogFiles(logs_);
    for (const fs::path& path : files) {
        const QByteArray name = Bytes(path.filename().native());
        std::error_code ec;
        // A log that vanished or cannot be sized since the listing is skipped this step. It is
        // still in the listing, so it is not dropped.
        const auto size = static_cast<std::int64_t>(fs::file_size(path, ec));
        if (ec) continue;
        auto it = known.find(name);
        if (it == known.end()) {
            addFile.addBindValue(name);
            if (!addFile.exec()) return failed(addFile);
            it = known.emplace(name, KnownFile{addFile.lastInsertId().toLongLong(), 0, {}}).first;
        }
        KnownFile& file = it->second;
        const std::string head = ReadHead(path, kLogHeadBytes);
        // Truncated or replaced means shorter than indexed, or first bytes that differ from the
        // stored head. Example: with 100 bytes indexed, the stored 100-byte head is compared with
        // the first 100 of the 256 bytes read now. A new log's empty head always compares equal.
        if (size < file.size || head.compare(0, file.head.size(), file.head) != 0) {
            if (!forgetLines(file.id)) return failed(forget.lastError().isValid() ? forget : forgetText);
            file.size = 0;
            ++progress.filesReindexed;
        }
        if (size == file.size) continue;
        // The budget went to earlier logs. This log was still checked for replacement above, but
        // its new lines wait for a later step.
        if (budget <= 0) {
            progress.done = false;
            continue;
        }

        // Whole lines from where the last update stopped; a last line
        // without its line end is still being written and waits.
        const QDateTime written = ModificationTime(path);
        bool stored = true;
        // `budget` is shared by reference, so all logs in one step draw on a single amount.
        const LinesRead read = ReadWholeLines(path, file.size, budget, [&](std::int64_t offset, std::string_view bytes) {
            const std::string utf8 = LogLineUtf8(bytes);
            const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            addLine.addBindValue(file.id);
            addLine.addBindValue(static_cast<qint64>(offset));
            // `at`, in seconds since the epoch, is what Search orders the hits by.
            addLine.addBindValue(LogLineMoment(ParseLogStamp(utf8), written).toSecsSinceEpoch());
            addLine.addBindValue(text);
            stored = addLine.exec();
            if (!stored) return false;
            addText.addBindValue(addLine.lastInsertId());
            addText.addBindValue(text);
            stored = addText.exec();
            progress.linesAdded += stored ? 1 : 0;
            return stored;
        });
        if (!stored) return failed(addLine.lastError().isValid() ? addLine : addText);
        if (read.more) progress.done = false;
        const std::int64_t indexed = read.end;
        file.size = indexed;
        // The head is kept only up to the indexed end, so the bytes of a line still being written
        // never count in the comparison. Example: 80 bytes indexed keeps 80 bytes, and nothing
        // indexed keeps an empty head.
        file.head = head.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(indexed, kLogHeadBytes)));
        setFile.addBindValue(static_cast<qint64>(file.size));
        setFile.addBindValue(Bytes(file.head));
        setFile.addBindValue(file.id);
        if (!setFile.exec()) return failed(setFile);
    }

    // Logs deleted from the folder take their lines with them.
    std::set<QByteArray> present;
    for (const fs::path& path : files) present.insert(Bytes(path.filename().native()));
    QSqlQuery dropFile(db);
    dropFile.prepare(QStringLiteral("DELETE FROM files WHERE id = ?"));
    for (const auto& [name, file] : known) {
        if (present.count(name)) continue;
        dropFile.addBindValue(file.id);
        if (!forgetLines(file.id) || !dropFile.exec()) return failed(dropFile);
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return failed(q);
    return progress;
}

// Each step is its own transaction with the default budget, so other clients can write between
// steps. The counts are summed, and a failing step discards the total.
std::optional<LogIndexProgress> LogIndex::UpdateAll() {
    LogIndexProgress total;
    for (;;) {
        const std::optional<LogIndexProgress> step = Update();
        if (!step) return std::nullopt;
        total.linesAdded += step->linesAdded;
        total.filesReindexed += step->filesReindexed;
        if (step->done) return total;
    }
}

std::vector<LogHit> LogIndex::Search(const LogQuery& query, std::size_t limit) {
    std::vector<LogHit> hits;
    // A closed index, or a query with no words, finds nothing and leaves error() as it was.
    if (!open_ || query.empty()) return hits;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // The words are matched in the FTS table, and the rows are then read from `lines` and `files`.
    // Hits come newest first by `at`, and among lines of the same second the later-stored one
    // comes first.
    q.prepare(QStringLiteral(
        "SELECT f.name, l.offset, l.at, l.text FROM lines l JOIN files f ON f.id = l.file"
        " WHERE l.id IN (SELECT rowid FROM lines_text WHERE lines_text MATCH ?)"
        " ORDER BY l.at DESC, l.id DESC LIMIT ?"));
    q.addBindValue(MatchExpression(query));
    q.addBindValue(static_cast<qint64>(std::min(limit, kMaxLogHits)));
    // A failed search returns no hits, just as an empty result would; only error() tells the two
    // apart.
    if (!q.exec()) {
        Fail(SqlError(q));
        return hits;
    }
    while (q.next()) {
        const QByteArray name = q.value(0).toByteArray();
        LogHit hit;
        hit.file = logs_ / fs::path(std::string(name.constData(), static_cast<std::size_t>(name.size())));
        hit.conversation = LogConversationName(hit.file);
        hit.offset = q.value(1).toLongLong();
        hit.when = QDateTime::fromSecsSinceEpoch(q.value(2).toLongLong());
        hit.line = q.value(3).toString();
        hits.push_back(std::move(hit));
    }
    return hits;
}

}  // namespace quorix::client
