#pragma once
// The load generator's output: one line per figure,
//   <scenario> <figure> <value> <unit> [details]
// so scripts can pick figures with awk.

#include <string>
#include <string_view>

namespace quorix::loadgen {

void PrintFigure(std::string_view scenario, std::string_view figure, double value,
                 std::string_view unit, const std::string& details = std::string());

// Progress and problems go to standard error, away from the figures.
void PrintNote(const std::string& text);

inline double NsToMs(int64_t ns) { return static_cast<double>(ns) / 1e6; }

}  // namespace quorix::loadgen
