#include "client/core/renderer.h"

#include "client/core/smileys.h"
#include "protocol/payload.h"

namespace quorix::client {

namespace {

void AppendBold(std::string& html, std::string_view text, std::uint32_t colour) {
    html += "<b><font color=\"";
    html += HtmlColour(colour);
    html += "\">";
    AppendHtmlText(html, text);
    html += "</font></b>";
}

void AppendStamp(std::string& html, std::string_view stamp) {
    AppendHtmlText(html, stamp);
    html += ' ';
}

}  // namespace

ChannelLineFields SplitChannelLine(std::string_view fields) {
    protocol::FieldReader reader(fields);
    ChannelLineFields f;
    f.channel = reader.Field();
    f.second = reader.Field();
    f.third = reader.Field();
    f.rest = reader.Rest();
    return f;
}

void AppendTextWithSmileys(std::string& html, std::string_view text, bool emoticons) {
    if (!emoticons) {
        AppendHtmlText(html, text);
        return;
    }
    const SmileyMatcher& smileys = Smileys();
    std::size_t from = 0;
    for (;;) {
        const SmileyMatch m = smileys.Find(text, from);
        if (m.position == std::string_view::npos) break;
        AppendHtmlText(html, text.substr(from, m.position - from));
        html += "<img src=\"smiley:";
        html += std::to_string(m.number);
        html += "\" width=\"19\" height=\"19\">";
        from = m.position + m.length;
    }
    AppendHtmlText(html, text.substr(from));
}

std::string RenderChatHtml(std::string_view stamp, std::string_view nick, std::uint32_t colour,
                           std::string_view text, bool emoticons) {
    std::string html;
    html.reserve(96 + stamp.size() + nick.size() + text.size() * 2);
    AppendStamp(html, stamp);
    std::string mark(nick);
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
