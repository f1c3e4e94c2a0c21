/*
 * Converts between the client's 1251 text and UTF-8 filesystem paths through the text helpers, and
 * inserts a counter into file names.
 */
#include "client/settings/file_names.h"

#include "common/text.h"

namespace quorix::client {

std::filesystem::path PathFromText(std::string_view cp1251) {
    return std::filesystem::path(text::Cp1251ToUtf8(cp1251));
}

std::string TextFromPath(const std::filesystem::path& path) {
    return text::Utf8ToCp1251(path.string());
}

std::string TextFromArgument(std::string_view utf8) { return text::Utf8ToCp1251(utf8); }

std::string NumberedFileName(std::string_view name, int number) {
    const std::string suffix = " (" + std::to_string(number) + ")";
    const auto dot = name.rfind('.');
    // Example: "report.txt" with 2 gives "report (2).txt".
    if (dot == std::string_view::npos || dot == 0) return std::string(name) + suffix;
    return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

}  // namespace quorix::client
