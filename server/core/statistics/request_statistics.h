#pragma once
// Request statistics: per request kind a count and a byte size, each as the
// figure of the running service ("current") and the stored total from
// commands.stat. A flush moves the current figures into the totals.

#include "common/date_time.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quorix::server {

struct RequestCounter {
    std::string_view name;  // "SFILE", "RFILE", ...
    int64_t currentCount = 0;
    int64_t totalCount = 0;
    int64_t currentSize = 0;
    int64_t totalSize = 0;
};

class RequestStatistics {
public:
    static constexpr std::size_t kKinds = 34;
    static constexpr int kNoEntry = -1;

    RequestStatistics();

    // Entry (0-based, in the file's order) counting request code `code`;
    // kNoEntry for LOGIN, USERPONG, SHORTCLIST and unknown codes.
    static int EntryOfCode(uint8_t code);

    // One handled request: count 1, size payload + 4 (header and code byte).
    // False when the code is not counted.
    bool Count(uint8_t code, std::size_t payloadLength);

    const std::array<RequestCounter, kKinds>& entries() const { return entries_; }
    const RequestCounter& entry(std::string_view name) const;
    datetime::DateTime startDate() const { return startDate_; }
    // False until the figures were read or reset: figures never read must
    // not replace the file's totals.
    bool loaded() const { return loaded_; }

    void FlushStatistics();
    void ResetCommandStatistics();  // every counter 0, start date now
    // Current figures 0, totals and start date from the file (a missing key
    // reads 0, a missing or unreadable START_DATE as now).
    void LoadCommandStatistics(const std::filesystem::path& file);
    bool SaveCommandStatistics(const std::filesystem::path& file) const;

private:
    std::array<RequestCounter, kKinds> entries_;
    datetime::DateTime startDate_ = 0;
    bool loaded_ = false;
};

// Reads the server's date-time text ("dd.mm.yyyy h:nn:ss", the time may be
// missing); false when the text is not one.
bool ParseDateTimeText(std::string_view text, datetime::DateTime& out);

}  // namespace quorix::server
