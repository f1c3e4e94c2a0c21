/*
 * Turns text into HTML-escaped UTF-8 for the rich-text views, and Windows colour values into HTML
 * colour codes. Both public text entries first bring their input to valid UTF-8. They then share
 * one escaper that copies plain runs whole and writes an entity or <br> for each special
 * character.
 */
#include "client/core/html_text.h"

#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::client {

namespace {

// Copies each run of ordinary bytes in one append. For example "a<b\r\nc" becomes "a&lt;b<br>c":
// CR LF gives one <br>, while "\n\r" gives two.
void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t plainStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > plainStart) out.append(text.substr(plainStart, end - plainStart));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* entity = nullptr;
        switch (c) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            case '\r':
            case '\n': entity = "<br>"; break;
            default: break;
        }
        if (!entity) continue;
        flush(i);
        // CR LF is one line break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out.append(entity);
        plainStart = i + 1;
    }
    flush(text.size());
}

bool IsAsciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void AppendHtmlUtf8(std::string& out, std::string_view text) {
    if (text::IsValidUtf8(text)) AppendEscaped(out, text);
    else AppendEscaped(out, text::RepairUtf8(text));
}

void AppendHtmlText(std::string& out, std::string_view cp1251) {
    // ASCII bytes read the same in 1251 and UTF-8, so text is converted only when it has a byte of
    // 0x80 or above.
    if (IsAsciiText(cp1251)) AppendEscaped(out, cp1251);
    else AppendEscaped(out, text::Cp1251ToUtf8(cp1251));
}

std::string HtmlColour(std::uint32_t rgb) {
    static const char* kHex = "0123456789abcdef";
    // Red comes from the low byte, so WindowsRgb(0, 0, 128), which is 0x800000, gives "#000080".
    const unsigned parts[3] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
    std::string out = "#";
    for (unsigned v : parts) {
        out.push_back(kHex[v >> 4]);
        out.push_back(kHex[v & 15]);
    }
    return out;
}

}  // namespace quorix::client
