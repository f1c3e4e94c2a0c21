#pragma once
// Log files held open between entries. A busy chat writes a log line per
// message, and opening, writing and closing the file for each costs the
// event loop three system calls (four with the look for a conversation's
// file) where one write will do. So that a log file can still be moved,
// renamed or deleted at any time, no file is written through a descriptor
// older than kKeepOpenFor: the first entry after that closes every held file
// and opens its own afresh, by its name. At most kMostOpen are held.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorix::server {

class OpenLogFiles {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kKeepOpenFor{1000};
    static constexpr std::size_t kMostOpen = 64;

    OpenLogFiles() = default;
    OpenLogFiles(const OpenLogFiles&) = delete;
    OpenLogFiles& operator=(const OpenLogFiles&) = delete;
    ~OpenLogFiles() { CloseAll(); }

    // Appends `line` and CR LF to `file` (created when missing) with one
    // write (`file` is a path as the system takes it). False when the file cannot be opened or written; a descriptor
    // that failed is not kept.
    bool Append(const std::string& file, std::string_view line);
    // `file` is held open now, so it exists under that name unless it was
    // moved within the last kKeepOpenFor.
    bool IsOpen(const std::string& file) const;
    std::size_t OpenCount() const { return open_.size(); }
    void CloseAll();

    // Tests move the clock instead of waiting.
    void SetClockForTest(Clock::time_point (*now)()) { now_ = now; }

private:
    int Descriptor(const std::string& file);

    std::unordered_map<std::string, int> open_;  // by path
    Clock::time_point openedSince_{};            // the oldest held descriptor's opening
    Clock::time_point (*now_)() = &Clock::now;
    std::string entry_;                          // reused for line + CR LF
};

}  // namespace quorix::server
