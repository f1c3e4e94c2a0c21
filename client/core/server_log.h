#pragma once
// The server window's log view as a model: rows appended by Protocol, the
// oldest trimmed beyond a cap of rows and of bytes so that a long session,
// or a server that sends without end, stays cheap. A long row is cut for
// display (the client log keeps it whole).

#include <deque>
#include <string_view>
#include <vector>

#include "client/core/log_row.h"

namespace quorix::client {

inline constexpr std::size_t kMaxServerLogRows = 5000;
inline constexpr std::size_t kMaxServerLogBytes = 1024 * 1024;

// The rows one Protocol call adds. Stamped: the first row carries the icon,
// date and time and the text up to the first CR; while more than two
// characters remain, each further CR-delimited part becomes a row without
// icon, date and time, its first character (the LF) removed. Unstamped: one
// row with the whole text.
std::vector<LogRow> SplitLogText(std::string_view text, bool stamped, int icon,
                                 std::string_view date, std::string_view time);

class ServerLog {
public:
    void Append(LogRow row);
    void Clear() {
        rows_.clear();
        bytes_ = 0;
    }
    const std::deque<LogRow>& rows() const { return rows_; }
    std::size_t bytes() const { return bytes_; }

private:
    std::deque<LogRow> rows_;
    std::size_t bytes_ = 0;
};

}  // namespace quorix::client
