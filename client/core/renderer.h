#pragma once
// Builds the rich text of one chat line, private line or channel event:
// stamp, bold coloured nickname or event text, and the message with smiley
// codes replaced by pictures. Pure: no windows, no files.

#include <cstdint>
#include <string>
#include <string_view>

#include "client/core/html_text.h"

namespace quorix::client {

inline constexpr std::uint32_t kNavy = WindowsRgb(0, 0, 128);
inline constexpr std::uint32_t kMaroon = WindowsRgb(128, 0, 0);
inline constexpr std::uint32_t kBlue = WindowsRgb(0, 0, 255);
inline constexpr std::uint32_t kGreen = WindowsRgb(0, 128, 0);
inline constexpr std::uint32_t kRed = WindowsRgb(255, 0, 0);
inline constexpr std::uint32_t kBlack = 0;

// stamp + " ", nick + ">" in bold colour, " ", then the text (smileys as
// pictures unless `emoticons` is false). The stamp and the nickname are 1251,
// the text UTF-8 (what people write).
std::string RenderChatHtml(std::string_view stamp, std::string_view nick, std::uint32_t colour,
                           std::string_view text, bool emoticons);
// stamp + " ", then the event text (UTF-8) in bold colour.
std::string RenderEventHtml(std::string_view stamp, std::string_view eventText,
                            std::uint32_t colour);
// The UTF-8 text with each smiley code as <img src="smiley:N">.
void AppendTextWithSmileys(std::string& html, std::string_view text, bool emoticons);

}  // namespace quorix::client
