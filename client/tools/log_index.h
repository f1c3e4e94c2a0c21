#pragma once
// A full-text index over the chat logs in the Logs folder, kept in the
// client's Temp folder (log_index.db). It is filled lazily: each update
// reads what was appended to every log since the size it was last indexed
// at, so nothing on the path that writes the logs changes and lines written
// while the index was closed (or by another copy of the client) are found
// too. A log that became shorter, or whose first bytes differ from what was
// indexed, was truncated or replaced and is indexed again from its start.
//
// The file is only a cache of the logs: one of an older layout is emptied
// and filled again; one of another program is refused and left alone.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/tools/log_query.h"

namespace quorix::client {

inline constexpr std::int32_t kLogIndexApplicationId = 0x51524C49;  // "QRLI"
inline constexpr int kLogIndexSchemaVersion = 1;
// Results of one search: the newest lines that match; more are never shown.
inline constexpr std::size_t kMaxLogHits = 500;
// One update step reads at most about this much of the logs, so that a
// first indexing of years of logs runs in steps between window events.
inline constexpr std::int64_t kLogIndexStepBytes = 2 * 1024 * 1024;
// Bytes at the start of a log remembered to tell a replaced file.
inline constexpr std::size_t kLogHeadBytes = 256;

struct LogHit {
    std::filesystem::path file;  // the log file
    QString conversation;        // its conversation's name, as shown
    QDateTime when;
    QString line;                // the logged line, UTF-8 decoded
    std::int64_t offset = 0;     // where the line starts in the file
};

struct LogIndexProgress {
    std::int64_t linesAdded = 0;
    int filesReindexed = 0;  // truncated or replaced since the last update
    bool done = true;        // false: more is left for the next step
};

class LogIndex {
public:
    LogIndex();
    ~LogIndex();
    LogIndex(const LogIndex&) = delete;
    LogIndex& operator=(const LogIndex&) = delete;

    static std::filesystem::path FileIn(const std::filesystem::path& tempFolder);

    // Opens (or creates) the index of the logs in `logsFolder`. False with
    // error() set when the file cannot be used.
    bool Open(const std::filesystem::path& indexFile, const std::filesystem::path& logsFolder);
    void Close();
    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }

    // Indexes what the logs gained since the last update, reading at most
    // about `budgetBytes`; nullopt (with error()) when the index refuses.
    std::optional<LogIndexProgress> Update(std::int64_t budgetBytes = kLogIndexStepBytes);
    // Updates until nothing is left.
    std::optional<LogIndexProgress> UpdateAll();

    // The newest lines holding every word of the query, newest first.
    std::vector<LogHit> Search(const LogQuery& query, std::size_t limit = kMaxLogHits);

private:
    bool Fail(const QString& what);

    QString connection_;
    std::filesystem::path logs_;
    bool open_ = false;
    std::string error_;
};

}  // namespace quorix::client
