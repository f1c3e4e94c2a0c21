/*
 * Turns the online users and the request counters into rows of grid cells for the statistics
 * window, and gives the statistics start date as text. Each cell's background colour is chosen
 * from its text at the moment the cell is made.
 */
#include "server/admin/statistics_view/statistics_grid.h"

#include "common/date_time.h"
#include "server/core/server_state.h"
#include "server/core/statistics/request_statistics.h"

namespace quorix::server {

namespace {

GridCell Cell(std::string text) {
    GridCell cell{std::move(text)};
    // Only a text that is exactly "0" gets the zero colour. A figure pair such as "0 (0)" keeps
    // the figure colour.
    if (cell.text == "0") cell.background = kZeroCellColour;
    return cell;
}

GridCell Figure(long long current, long long total) {
    return Cell(std::to_string(current) + " (" + std::to_string(total) + ")");
}

}  // namespace

std::vector<GridRow> UsersGridRows(const ServerState& state) {
    std::vector<GridRow> rows;
    for (const auto& u : state.users()) {
        // The five cells follow the column order: nickname, then the messages, privates, broadcast
        // and SMS pairs.
        rows.push_back({Cell(u->nickname), Figure(u->sessionMessages, u->totalMessages),
                        Figure(u->sessionPrivates, u->totalPrivates), Figure(u->sessionBroadcasts, u->totalBroadcasts),
                        Figure(u->sessionSms, u->totalSms)});
    }
    return rows;
}

std::vector<GridRow> CommandsGridRows(const RequestStatistics& stats) {
    std::vector<GridRow> rows;
    // One row for each counter, in the order entries() returns them, with no filtering.
    for (const RequestCounter& c : stats.entries()) {
        rows.push_back({Cell(std::string(c.name)), Cell(std::to_string(c.currentCount)),
                        Cell(std::to_string(c.totalCount)), Cell(std::to_string(c.currentSize)),
                        Cell(std::to_string(c.totalSize))});
    }
    return rows;
}

std::string StatisticsStartedText(const RequestStatistics& stats) {
    return datetime::FormatDateTime(stats.startDate());
}

}  // namespace quorix::server
