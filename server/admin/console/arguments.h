#pragma once
// Fields of a command argument: separated by single spaces, the last field
// takes the rest of the line.

#include <string_view>
#include <utility>

namespace quorix::server {

// The text before the first space, and the text after it (empty when the
// argument holds no space).
inline std::pair<std::string_view, std::string_view> SplitField(std::string_view argument) {
    std::size_t space = argument.find(' ');
    if (space == std::string_view::npos) return {argument, std::string_view()};
    return {argument.substr(0, space), argument.substr(space + 1)};
}

}  // namespace quorix::server
