/*
 * Keeps a per-channel event history in an SQLite file through Qt SQL, with an in-memory cache of
 * each channel's newest events in front of it. Record takes ids from nextId_, appends each event
 * to the channel's cache and to a pending list, and starts a single-shot timer. Flush writes the
 * queued channel deletes and the pending inserts in one transaction, and every kTrimEveryFlushes
 * flushes Trim removes rows beyond the line limit or the age limit. Latest, Before and After
 * answer from the cache when it provably holds the answer, and otherwise call Read, which flushes
 * first so the query also sees unsaved events.
 */
#include "server/core/history/channel_history.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace quorix::server {

namespace {

// Milliseconds in a day, 86,400,000, used for Trim's age cutoff.
constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

// Channel names, senders and texts are stored as BLOB bytes, not converted to QString; Text copies
// them back byte for byte.
QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string Text(const QVariant& v) {
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// An estimate of an event's memory, checked against kCachedBytes: string lengths plus the struct
// itself, e.g. a 5-byte sender and 20-byte text cost 25 + sizeof(HistoryEvent).
std::size_t SizeOf(const HistoryEvent& e) { return e.sender.size() + e.text.size() + sizeof(HistoryEvent); }

// The (channel, id) index serves the per-channel queries ordered by id; the time index serves
// Trim's age delete.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, channel BLOB NOT NULL, time INTEGER NOT NULL, "
    "kind INTEGER NOT NULL, sender BLOB NOT NULL, text BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS events_by_channel ON events (channel, id)",
    "CREATE INDEX IF NOT EXISTS events_by_time ON events (time)",
};

}  // namespace

ChannelHistory::ChannelHistory() {
    // Qt SQL connections are global by name, so a static counter gives each instance its own name:
    // "quorix-history-0", then "quorix-history-1".
    static int next = 0;
    connection_ = QString("quorix-history-%1").arg(next++);
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushInterval);
    // The timer is single-shot, so Flush runs once per burst of work and the timer starts again
    // only when new work arrives.
    QObject::connect(&flushTimer_, &QTimer::timeout, [this] { Flush(); });
}

ChannelHistory::~ChannelHistory() { Close(); }

bool ChannelHistory::Open(const std::filesystem::path& file, int lines, int days, std::string& error) {
    // Closing first flushes whatever is pending into the previous file and resets the caches.
    Close();
    lines_ = std::max(0, lines);
    days_ = std::max(0, days);
    // With a line limit of 0, Open reports success without opening any file; open_ stays false
    // from Close.
    if (lines_ == 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    {
        // The inner block destroys the database handle and the query before removeDatabase below,
        // since Qt wants no handle alive when a connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
        db.setDatabaseName(QString::fromStdString(file.string()));
        if (!db.open()) {
            error = db.lastError().text().toStdString();
        } else {
            QSqlQuery q(db);
            // WAL: a commit appends to the log without waiting for the disk;
            // what a killed process committed is in the file.
            q.exec("PRAGMA journal_mode=WAL");
            q.exec("PRAGMA synchronous=NORMAL");
            bool ok = true;
            for (const char* statement : kSchema) ok = ok && q.exec(statement);
            // Ids continue after the largest stored id; on an empty table MAX is NULL, toLongLong
            // gives 0 and nextId_ becomes 1.
            if (ok && q.exec("SELECT MAX(id) FROM events") && q.next()) nextId_ = q.value(0).toLongLong() + 1;
            // Only a failed schema statement sets `error`; if just the SELECT fails, the history
            // opens and nextId_ keeps its previous value.
            if (!ok) error = q.lastError().text().toStdString();
            open_ = ok;
        }
    }
    // A failed open removes the connection, so a later Open can add the same name again.
    if (!open_) QSqlDatabase::removeDatabase(connection_);
    return open_;
}

void ChannelHistory::Close() {
    if (open_) Flush();
    flushTimer_.stop();
    open_ = false;
    pending_.clear();
    cleared_.clear();
    touched_.clear();
    caches_.clear();
    if (QSqlDatabase::contains(connection_)) {
        { QSqlDatabase::database(connection_, false).close(); }
        QSqlDatabase::removeDatabase(connection_);
    }
}

ChannelHistory::Cache& ChannelHistory::CacheOf(const std::string& channel) {
    // At most kCachedChannels channels are cached: a new channel arriving at the limit clears
    // every cache, and each one reloads from the file when next used.
    if (caches_.size() >= kCachedChannels && !caches_.contains(channel)) caches_.clear();
    Cache& cache = caches_[channel];
    if (cache.loaded) return cache;
    cache.loaded = true;
    std::vector<HistoryEvent> newest = Read(
        "SELECT id, time, kind, sender, text FROM events WHERE channel = ? ORDER BY id DESC LIMIT ?", channel,
        std::nullopt, kCachedEvents);
    // Fewer rows than kCachedEvents means the file held the channel's whole history, so the cache
    // can answer every query alone.
    cache.complete = newest.size() < kCachedEvents;
    for (HistoryEvent& e : newest) {
        cache.bytes += SizeOf(e);
        cache.newest.push_back(std::move(e));
    }
    return cache;
}

int64_t ChannelHistory::Record(const std::string& channel, char kind, std::string_view sender, std::string_view text,
                               int64_t timeMs) {
    if (!enabled()) return 0;
    Cache& cache = CacheOf(channel);
    // Ids only increase, so each cache stays sorted by id, which the binary searches in Before and
    // After rely on.
    HistoryEvent event{nextId_++, timeMs, kind, std::string(sender), std::string(text)};
    pending_.push_back({channel, event});
    cache.bytes += SizeOf(event);
    cache.newest.push_back(std::move(event));
    // The oldest events are dropped until both the count and byte limits hold, but the newest is
    // always kept even if it alone exceeds kCachedBytes; after any drop, older events exist only
    // in the file.
    while (cache.newest.size() > kCachedEvents || (cache.bytes > kCachedBytes && cache.newest.size() > 1)) {
        cache.bytes -= SizeOf(cache.newest.front());
        cache.newest.pop_front();
        cache.complete = false;
    }
    // A running timer is not restarted, so a flush comes kFlushInterval after the first unflushed
    // event, not the last.
    if (!flushTimer_.isActive()) flushTimer_.start();
    return cache.newest.back().id;
}

std::vector<HistoryEvent> ChannelHistory::Latest(const std::string& channel, std::size_t count) {
    if (!enabled() || count == 0) return {};
    Cache& cache = CacheOf(channel);
    // For example, with 50 events cached, a request for 20 returns the last 20; with an incomplete
    // cache a request for 80 goes to the file.
    if (cache.complete || count <= cache.newest.size()) {
        const std::size_t n = std::min(count, cache.newest.size());
        return {cache.newest.end() - static_cast<std::ptrdiff_t>(n), cache.newest.end()};
    }
    return Read("SELECT id, time, kind, sender, text FROM events WHERE channel = ? ORDER BY id DESC LIMIT ?", channel,
                std::nullopt, count);
}

std::vector<HistoryEvent> ChannelHistory::Before(const std::string& channel, int64_t id, std::size_t count) {
    if (!enabled() || count == 0) return {};
    Cache& cache = CacheOf(channel);
    // `end` is the first cached event whose id is not below `id`; everything before it is older.
    auto end = std::lower_bound(cache.newest.begin(), cache.newest.end(), id,
                                [](const HistoryEvent& e, int64_t v) { return e.id < v; });
    const std::size_t held = static_cast<std::size_t>(end - cache.newest.begin());
    // For example, if ids 101 to 150 are cached and the cache is incomplete, Before(120, 10) finds
    // 19 older events and returns 110 to 119, while Before(105, 10) finds only 4 and reads the
    // file.
    if (cache.complete || count <= held) {
        const std::size_t n = std::min(count, held);
        return {end - static_cast<std::ptrdiff_t>(n), end};
    }
    return Read("SELECT id, time, kind, sender, text FROM events WHERE channel = ? AND id < ? ORDER BY id DESC LIMIT ?",
                channel, id, count);
}

std::vector<HistoryEvent> ChannelHistory::After(const std::string& channel, int64_t id, std::size_t count) {
    if (!enabled() || count == 0) return {};
    Cache& cache = CacheOf(channel);
    // The cache holds the newest events without a gap: when it reaches back
    // to `id`, everything after `id` is in it.
    if (cache.complete || (!cache.newest.empty() && cache.newest.front().id <= id)) {
        auto begin = std::upper_bound(cache.newest.begin(), cache.newest.end(), id,
                                      [](int64_t v, const HistoryEvent& e) { return v < e.id; });
        // `begin` is the first cached event with an id greater than `id`, and at most `count`
        // events are taken from there.
        const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(cache.newest.end() - begin));
        return {begin, begin + static_cast<std::ptrdiff_t>(n)};
    }
    std::vector<HistoryEvent> events =
        Read("SELECT id, time, kind, sender, text FROM events WHERE channel = ? AND id > ? ORDER BY id ASC LIMIT ?",
             channel, id, count);
    std::reverse(events.begin(), events.end());  // Read gives them newest first
    return events;
}

// Rows come newest first from the queries that look back and are returned
// oldest first; `id` is bound when the query has it.
std::vector<HistoryEvent> ChannelHistory::Read(const QString& sql, const std::string& channel,
                                               std::optional<int64_t> id, std::size_t count) {
    if (!open_) return {};
    // Flushing first puts pending events into the file, so the query sees every recorded event.
    Flush();
    ++counts_.fileReads;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(sql);
    q.addBindValue(Bytes(channel));
    if (id) q.addBindValue(QVariant::fromValue<qlonglong>(*id));
    q.addBindValue(QVariant::fromValue<qlonglong>(static_cast<qlonglong>(count)));
    std::vector<HistoryEvent> events;
    // A failed query yields an empty list, the same as having no events.
    if (!q.exec()) return events;
    while (q.next())
        events.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), static_cast<char>(q.value(2).toInt()),
                          Text(q.value(3)), Text(q.value(4))});
    // The DESC queries come back newest first; reversing returns them oldest first.
    std::reverse(events.begin(), events.end());
    return events;
}

void ChannelHistory::Clear(const std::string& channel) {
    if (!open_) return;
    // Pending inserts for the channel are dropped, and the delete is queued in cleared_ for the
    // next Flush.
    std::erase_if(pending_, [&](const Pending& p) { return p.channel == channel; });
    Cache& cache = caches_[channel];
    cache = Cache{};
    // The emptied cache is marked loaded and complete, so reads return nothing at once, even while
    // the old rows remain in the file until the next flush.
    cache.complete = cache.loaded = true;
    cleared_.push_back(channel);
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void ChannelHistory::Flush() {
    flushTimer_.stop();
    // There is nothing to write when the history is closed or pending() reports no work.
    if (!open_ || !pending()) return;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.transaction();
    QSqlQuery q(db);
    // Deletes run before the inserts, so events recorded after a Clear survive the same flush.
    if (!cleared_.empty()) {
        q.prepare("DELETE FROM events WHERE channel = ?");
        for (const std::string& channel : cleared_) {
            // The one prepared statement is bound again and executed once for each channel.
            q.addBindValue(Bytes(channel));
            q.exec();
        }
    }
    q.prepare("INSERT INTO events (id, channel, time, kind, sender, text) VALUES (?, ?, ?, ?, ?, ?)");
    for (const Pending& p : pending_) {
        q.addBindValue(QVariant::fromValue<qlonglong>(p.event.id));
        q.addBindValue(Bytes(p.channel));
        q.addBindValue(QVariant::fromValue<qlonglong>(p.event.timeMs));
        q.addBindValue(static_cast<int>(p.event.kind));
        q.addBindValue(Bytes(p.event.sender));
        q.addBindValue(Bytes(p.event.text));
        q.exec();
        // touched_ lists, without duplicates, the channels that received inserts; only those are
        // trimmed by line count.
        if (std::find(touched_.begin(), touched_.end(), p.channel) == touched_.end()) touched_.push_back(p.channel);
    }
    db.commit();
    pending_.clear();
    cleared_.clear();
    ++counts_.flushes;
    // Trim runs once every kTrimEveryFlushes flushes, and Trim resets the count.
    if (++flushesSinceTrim_ >= kTrimEveryFlushes) Trim();
}

// What is beyond `lines` per channel or older than `days` goes.
void ChannelHistory::Trim() {
    flushesSinceTrim_ = 0;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    db.transaction();
    // The subquery finds the id of the (lines_ + 1)th newest row, and that row and every older one
    // is deleted; with lines_ = 100, OFFSET 100 picks the 101st newest, and with 100 rows or fewer
    // the subquery is NULL and nothing is deleted.
    q.prepare("DELETE FROM events WHERE channel = ? AND id <= (SELECT id FROM events WHERE channel = ? "
              "ORDER BY id DESC LIMIT 1 OFFSET ?)");
    for (const std::string& channel : touched_) {
        q.addBindValue(Bytes(channel));
        q.addBindValue(Bytes(channel));
        q.addBindValue(lines_);
        q.exec();
    }
    touched_.clear();
    // A days value of 0 means no age limit.
    if (days_ > 0) {
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        q.prepare("DELETE FROM events WHERE time < ?");
        // The cutoff is in epoch milliseconds from system_clock, so stored times must use the same
        // unit; with 7 days the cutoff is now − 604,800,000.
        q.addBindValue(QVariant::fromValue<qlonglong>(now - days_ * kMsPerDay));
        q.exec();
    }
    db.commit();
}

}  // namespace quorix::server
