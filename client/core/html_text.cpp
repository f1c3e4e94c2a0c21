#include "client/core/html_text.h"

#include "common/text.h"

namespace quorix::client {

void AppendHtmlText(std::string& out, std::string_view text) {
    std::size_t plainStart = 0;
    auto flush = [&](std::size_t end) {
        if (end <= plainStart) return;
        const std::string_view run = text.substr(plainStart, end - plainStart);
        bool ascii = true;
        for (char c : run)
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) out.append(run);
        else out.append(text::Cp1251ToUtf8(run));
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

std::string HtmlColour(std::uint32_t rgb) {
    static const char* kHex = "0123456789abcdef";
    const unsigned parts[3] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
    std::string out = "#";
    for (unsigned v : parts) {
        out.push_back(kHex[v >> 4]);
        out.push_back(kHex[v & 15]);
    }
    return out;
}

}  // namespace quorix::client
