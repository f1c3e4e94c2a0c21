#pragma once
// users.stat: the stored totals of every nickname and address. The file is
// read once when the service starts and then kept in memory, so a login
// reads its totals without touching the disk. Each save replaces the whole
// file atomically on the background writer; saves that queue up while the
// writer is busy leave as one write (a burst of logouts costs the disk one
// or a few writes, the event loop none).

#include "server/core/accounts/file_writer.h"
#include "server/core/statistics/exact_ini.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorix::server {

// The seven keys of one user, in the file's order.
struct UserTotals {
    int64_t msgcount = 0;
    int64_t privatecount = 0;
    int64_t broadcastcount = 0;
    int64_t smscount = 0;
    int64_t intraffic = 0;
    int64_t outtraffic = 0;
    int64_t badphrases = 0;
    bool operator==(const UserTotals&) const = default;
};

class UserStatisticsFile {
public:
    explicit UserStatisticsFile(BackgroundFileWriter& writer) : writer_(writer) {}

    // Section of a user: nick + "-" + address (line breaks, which cannot
    // stand in a section line, become "?").
    static std::string SectionName(std::string_view nickname, std::string_view address);

    // Replaces what is in memory with the file (missing file: empty). Waits
    // for writes still running first.
    void Load(const std::filesystem::path& file);
    // The user's totals; zeros for a missing section or key.
    UserTotals Read(const std::string& section) const;
    // Changes the totals in memory; Save() puts them on disk.
    void Put(const std::string& section, const UserTotals& totals);
    void Save();

private:
    BackgroundFileWriter& writer_;
    std::filesystem::path file_;
    std::unordered_map<std::string, UserTotals> values_;  // event-loop thread only

    std::mutex mutex_;
    std::vector<std::pair<std::string, UserTotals>> changes_;  // handed to the writer
    ExactIni document_;  // the file's text; writer thread only (and Load while idle)
};

}  // namespace quorix::server
