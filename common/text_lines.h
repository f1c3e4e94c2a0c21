#pragma once
// Cutting a list file's text into lines: LF or CR LF ends a line, and a last
// line without an end still counts. The views point into `text`.

#include <string_view>
#include <vector>

namespace quorix::text {

inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace quorix::text
