/*
 * Turns one Protocol text into log rows, and keeps the server log under its caps on rows and bytes
 * by trimming the oldest rows as new ones are appended.
 */
#include "client/core/server_log.h"

#include "client/core/chat_line.h"

namespace quorix::client {

std::vector<LogRow> SplitLogText(std::string_view text, bool stamped, int icon,
                                 std::string_view date, std::string_view time) {
    std::vector<LogRow> rows;
    if (!stamped) {
        rows.push_back({icon, {}, {}, std::string(text)});
        return rows;
    }
    const auto cr = text.find('\r');
    rows.push_back({icon, std::string(date), std::string(time), std::string(text.substr(0, cr))});
    if (cr == std::string_view::npos) return rows;
    std::string_view rest = text.substr(cr + 1);
    // Example: "a\r\nbc\r\n" gives the row "a", then rest "\nbc\r\n" gives "bc"; the leftover "\n"
    // is too short to loop again, so a trailing CR LF adds no empty row.
    while (rest.size() > 2) {
        const auto next = rest.find('\r');
        const std::string_view part = rest.substr(0, next);
        rows.push_back({kNoIcon, {}, {}, std::string(part.substr(1))});
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return rows;
}

namespace {
std::size_t BytesOf(const LogRow& row) { return row.date.size() + row.time.size() + row.text.size(); }
}  // namespace

void ServerLog::Append(LogRow row) {
    if (row.text.size() > kMaxShownLineBytes) row.text = ShownText(row.text);
    bytes_ += BytesOf(row);
    rows_.push_back(std::move(row));
    // The newest row is never trimmed, even when its bytes alone pass the byte cap; bytes_ stays
    // equal to the sum of BytesOf over rows_.
    while (rows_.size() > 1 && (rows_.size() > kMaxServerLogRows || bytes_ > kMaxServerLogBytes)) {
        bytes_ -= BytesOf(rows_.front());
        rows_.pop_front();
    }
}

}  // namespace quorix::client
