/*
 * Builds the HTML of chat lines and events: a 1251 stamp, then a bold coloured nickname or event
 * text. For chat lines the message follows, with links turned into anchors and smiley codes into
 * images. Links are found first and each gap between them goes through the smiley pass; every
 * piece of text is escaped through the html_text helpers.
 */
#include "client/core/renderer.h"

#include "client/core/smileys.h"
#include "common/text.h"

namespace quorix::client {

namespace {

void AppendBold(std::string& html, std::string_view utf8, std::uint32_t colour) {
    html += "<b><font color=\"";
    html += HtmlColour(colour);
    html += "\">";
    AppendHtmlUtf8(html, utf8);
    html += "</font></b>";
}

void AppendStamp(std::string& html, std::string_view stamp) {
    AppendHtmlText(html, stamp);
    html += ' ';
}

// Starts of links in chat text, searched case-insensitively.
constexpr std::string_view kLinkStarts[] = {"http://", "https://", "ftp://", "mailto:", "www."};

struct LinkSpan {
    std::size_t position = std::string_view::npos, length = 0;
};

bool EndsLink(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || c == '<' || c == '>' || c == '"' || c == '\'';
}

LinkSpan FindLink(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        // A link starts a word.
        if (i > 0 && !EndsLink(text[i - 1]) && text[i - 1] != '(') continue;
        const char first = text::ToLower1251(text[i]);
        for (std::string_view start : kLinkStarts) {
            if (first != start.front()) continue;
            if (text.size() - i <= start.size()) continue;
            if (text::ToLower1251(text.substr(i, start.size())) != start) continue;
            std::size_t end = i + start.size();
            while (end < text.size() && !EndsLink(text[end])) ++end;
            // Closing punctuation belongs to the sentence, not the address.
            while (end > i + start.size() && std::string_view(".,;:!?)").find(text[end - 1]) != std::string_view::npos)
                --end;
            // Only punctuation followed the start, so the next start is tried.
            if (end == i + start.size()) continue;
            return {i, end - i};
        }
    }
    return {};
}

// Each text gap before a smiley is escaped, and the code itself is replaced by a fixed 19 by 19
// image naming its number.
void AppendSmileyText(std::string& html, std::string_view text, bool emoticons) {
    if (!emoticons) {
        AppendHtmlUtf8(html, text);
        return;
    }
    const SmileyMatcher& smileys = Smileys();
    std::size_t from = 0;
    for (;;) {
        const SmileyMatch m = smileys.Find(text, from);
        if (m.position == std::string_view::npos) break;
        AppendHtmlUtf8(html, text.substr(from, m.position - from));
        html += "<img src=\"smiley:";
        html += std::to_string(m.number);
        html += "\" width=\"19\" height=\"19\">";
        from = m.position + m.length;
    }
    AppendHtmlUtf8(html, text.substr(from));
}

}  // namespace

// Links are cut out before the smiley pass, so a smiley code inside an address stays as typed.
void AppendTextWithSmileys(std::string& html, std::string_view text, bool emoticons) {
    std::size_t from = 0;
    for (;;) {
        const LinkSpan link = FindLink(text, from);
        if (link.position == std::string_view::npos) break;
        AppendSmileyText(html, text.substr(from, link.position - from), emoticons);
        const std::string_view address = text.substr(link.position, link.length);
        html += "<a href=\"";
        if (text::ToLower1251(address.substr(0, 4)) == "www.") html += "http://";
        AppendHtmlUtf8(html, address);
        html += "\">";
        AppendHtmlUtf8(html, address);
        html += "</a>";
        from = link.position + link.length;
    }
    AppendSmileyText(html, text.substr(from), emoticons);
}

std::string RenderChatHtml(std::string_view stamp, std::string_view nick, std::uint32_t colour,
                           std::string_view text, bool emoticons) {
    std::string html;
    // The text's size is reserved twice over to leave room for entities.
    html.reserve(96 + stamp.size() + nick.size() + text.size() * 2);
    AppendStamp(html, stamp);
    // The 1251 nickname is converted to UTF-8 before AppendBold, which escapes its input as UTF-8.
    std::string mark = text::Cp1251ToUtf8(nick);
    mark += '>';
    AppendBold(html, mark, colour);
    html += ' ';
    AppendTextWithSmileys(html, text, emoticons);
    return html;
}

std::string RenderEventHtml(std::string_view stamp, std::string_view eventText,
                            std::uint32_t colour) {
    std::string html;
    AppendStamp(html, stamp);
    AppendBold(html, eventText, colour);
    return html;
}

}  // namespace quorix::client
