#pragma once
// Pieces of the rich text the views show: text made safe for HTML as UTF-8
// (names and the client's own texts come as 1251, what people write as
// UTF-8), and colours.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::client {

// Appends UTF-8 `text` escaped for HTML; line breaks (CR LF, CR or LF)
// become <br>. Invalid UTF-8 is repaired, so a view never gets broken text.
void AppendHtmlUtf8(std::string& out, std::string_view text);
// The same for 1251 text.
void AppendHtmlText(std::string& out, std::string_view cp1251);

// "#rrggbb" of a Windows RGB value (red in the low byte).
std::string HtmlColour(std::uint32_t windowsRgb);
constexpr std::uint32_t WindowsRgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

}  // namespace quorix::client
