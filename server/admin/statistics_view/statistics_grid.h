#pragma once
// The statistics window's data: the users' page and the commands' page as
// rows of cell texts with their background colours, and the start date.

#include <cstdint>
#include <string>
#include <vector>

namespace quorix::server {

class ServerEngine;
class RequestStatistics;
class ServerState;

// Background colours as 0xRRGGBB.
inline constexpr uint32_t kZeroCellColour = 0xFCF1D1;   // a cell holding "0": light cream
inline constexpr uint32_t kFigureCellColour = 0xC0DCC0; // every other cell: light green

struct GridCell {
    std::string text;
    uint32_t background = kFigureCellColour;
    bool operator==(const GridCell&) const = default;
};
using GridRow = std::vector<GridCell>;

// Nickname, Messages, Privates, Broadcast, SMS: one row per online user,
// each figure "current (stored total)".
std::vector<GridRow> UsersGridRows(const ServerState& state);
// Command, Count, Total count, Size (bytes), Total size (bytes): all 34
// request kinds in the file's order.
std::vector<GridRow> CommandsGridRows(const RequestStatistics& stats);
// "Statistics started:" value.
std::string StatisticsStartedText(const RequestStatistics& stats);

}  // namespace quorix::server
