#pragma once
// What was said in each channel, kept so that people who join or come back
// see it: every channel message and topic change gets an id that grows and
// the server's time, and the most recent `lines` per channel (no older than
// `days`) are kept in an SQLite file of the data folder.
//
// Writes wait in memory and go to the file in one transaction every
// kFlushInterval (WAL journal, so a commit is a sequential append): a server
// killed outright loses at most the events of the last interval. Reads for
// a join come from a small per-channel cache of the newest events; a request
// for older ones costs one indexed read.

#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorix::server {

struct HistoryEvent {
    int64_t id = 0;
    int64_t timeMs = 0;  // the server's time, milliseconds since 1970 (UTC)
    char kind = 'M';     // 'M' a message, 'T' a topic change
    std::string sender;  // a nickname (1251), empty when the server acts
    std::string text;    // as held: UTF-8
    bool operator==(const HistoryEvent&) const = default;
};

class ChannelHistory {
public:
    static constexpr char kMessage = 'M';
    static constexpr char kTopic = 'T';
    static constexpr std::chrono::milliseconds kFlushInterval{100};
    // The newest events kept in memory per channel, and their bytes at most;
    // channels so cached at most (past that the caches start afresh and
    // fill again from the file as channels are used), so memory stays
    // bounded however many channels come and go.
    static constexpr std::size_t kCachedEvents = 50;
    static constexpr std::size_t kCachedBytes = 64 * 1024;
    static constexpr std::size_t kCachedChannels = 1024;
    static constexpr int kTrimEveryFlushes = 50;

    ChannelHistory();
    ~ChannelHistory();
    ChannelHistory(const ChannelHistory&) = delete;
    ChannelHistory& operator=(const ChannelHistory&) = delete;

    // Opens (and makes) the file; `lines` 0 keeps no history. False with
    // `error` set when the file cannot be used: then nothing is kept.
    bool Open(const std::filesystem::path& file, int lines, int days, std::string& error);
    // Writes what waits and closes the file.
    void Close();
    bool enabled() const { return open_ && lines_ > 0; }

    // Records an event and returns its id; 0 when history is off.
    int64_t Record(const std::string& channel, char kind, std::string_view sender, std::string_view text,
                   int64_t timeMs);
    // The newest `count` events of the channel, oldest first.
    std::vector<HistoryEvent> Latest(const std::string& channel, std::size_t count);
    // The `count` events right before `id` (oldest first), or right after it.
    std::vector<HistoryEvent> Before(const std::string& channel, int64_t id, std::size_t count);
    std::vector<HistoryEvent> After(const std::string& channel, int64_t id, std::size_t count);
    // Forgets the channel's history (the file too, at the next flush).
    void Clear(const std::string& channel);

    // Writes what waits in one transaction; now and then also drops what is
    // beyond the limits. Called by the timer and before reads of the file.
    void Flush();
    // Whether events wait for the next flush (the timer runs while they do).
    bool pending() const { return !pending_.empty() || !cleared_.empty(); }

    // How often Record, the cache and the file were used (tests, benchmarks).
    struct Counts {
        uint64_t fileReads = 0;
        uint64_t flushes = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    struct Pending {
        std::string channel;
        HistoryEvent event;
    };
    struct Cache {
        std::deque<HistoryEvent> newest;  // oldest first
        std::size_t bytes = 0;
        bool complete = false;  // holds every event the file has of the channel
        bool loaded = false;    // filled from the file once
    };
    Cache& CacheOf(const std::string& channel);
    std::vector<HistoryEvent> Read(const QString& sql, const std::string& channel, std::optional<int64_t> id,
                                   std::size_t count);
    void Trim();

    QString connection_;
    bool open_ = false;
    int lines_ = 0;
    int days_ = 0;
    int64_t nextId_ = 1;
    int flushesSinceTrim_ = 0;
    std::vector<Pending> pending_;
    std::vector<std::string> cleared_;
    std::vector<std::string> touched_;  // channels written since the last trim
    std::unordered_map<std::string, Cache> caches_;
    Counts counts_;
    QTimer flushTimer_;
};

}  // namespace quorix::server
