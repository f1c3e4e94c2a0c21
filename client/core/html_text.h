#pragma once
// Pieces of the rich text the views show: 1251 text made safe for HTML and
// converted to UTF-8, and colours.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::client {

// Appends `text` escaped for HTML, as UTF-8; line breaks (CR LF, CR or LF)
// become <br>.
void AppendHtmlText(std::string& out, std::string_view text);

// "#rrggbb" of a Windows RGB value (red in the low byte).
std::string HtmlColour(std::uint32_t windowsRgb);
constexpr std::uint32_t WindowsRgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

}  // namespace quorix::client
