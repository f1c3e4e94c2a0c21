/*
 * Writes each figure as one line of padded columns on standard output and flushes it at once, so a
 * reader piping the output sees every line as it is made; notes go to standard error behind the
 * program's name.
 */
#include "tools/loadgen/report.h"

#include <cmath>
#include <cstdio>

namespace quorix::loadgen {

void PrintFigure(std::string_view scenario, std::string_view figure, double value,
                 std::string_view unit, const std::string& details) {
    const double magnitude = std::fabs(value);
    // Decimals shrink as the value grows: 1234.5 prints as 1235, 12.345 as 12.3 and 0.12345 as
    // 0.123.
    const int digits = magnitude >= 1000 ? 0 : magnitude >= 10 ? 1 : 3;
    std::printf("%-8.*s %-22.*s %12.*f %-10.*s %s\n", static_cast<int>(scenario.size()), scenario.data(),
                static_cast<int>(figure.size()), figure.data(), digits, value,
                static_cast<int>(unit.size()), unit.data(), details.c_str());
    std::fflush(stdout);
}

void PrintNote(const std::string& text) {
    std::fprintf(stderr, "quorix-loadgen: %s\n", text.c_str());
}

}  // namespace quorix::loadgen
