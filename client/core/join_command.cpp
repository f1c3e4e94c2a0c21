/*
 * Reads the channel, topic and key out of a join command line by keyword, masks the key for
 * display, and checks channel names byte by byte. FindValue gives a value's position in the
 * original line; ValueOf copies the value out and MaskJoinKey overwrites it with stars.
 */
#include "client/core/join_command.h"

#include "common/text.h"

namespace quorix::client {

namespace {

struct ValueSpan {
    std::size_t start = std::string_view::npos;
    std::size_t length = 0;
};

// Keywords are searched in an upper-cased copy, so they must be passed in upper case, and the
// first match anywhere in the line is taken. Its offset is then used on the original line. For
// "/join Lobby $key = abc  $topic=x" the key span skips " = ", stops before "$" and is trimmed to
// "abc".
ValueSpan FindValue(std::string_view line, std::string_view keyword) {
    const std::string upper = text::ToUpperAscii(line);
    const auto at = upper.find(keyword);
    if (at == std::string::npos) return {};
    std::size_t i = at + keyword.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '=')) ++i;
    std::size_t end = line.find('$', i);
    if (end == std::string_view::npos) end = line.size();
    std::size_t last = end;
    while (last > i && line[last - 1] == ' ') --last;
    return {i, last - i};
}

std::string ValueOf(std::string_view line, std::string_view keyword) {
    const ValueSpan span = FindValue(line, keyword);
    if (span.start == std::string_view::npos) return {};
    return std::string(line.substr(span.start, span.length));
}

}  // namespace

JoinValues ParseJoinCommand(std::string_view line) {
    return {ValueOf(line, "/JOIN"), ValueOf(line, "$TOPIC"), ValueOf(line, "$KEY")};
}

TypedChannel SplitTypedChannel(std::string_view typed) {
    if (!typed.empty() && (typed.front() == '#' || typed.front() == '&'))
        return {std::string(typed.substr(1)), typed.front()};
    return {std::string(typed), 0};
}

std::string MaskJoinKey(std::string_view line) {
    std::string out(line);
    const ValueSpan span = FindValue(line, "$KEY");
    // Writes exactly span.length stars in place, so the line keeps its length. A missing or empty
    // key leaves the line as it was.
    if (span.start != std::string_view::npos) out.replace(span.start, span.length, span.length, '*');
    return out;
}

// An empty name passes, and length is not checked here. Bytes such as '&', '+', '@', '[', '{',
// quotes and control characters are refused.
bool ValidChannelName(std::string_view name) {
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool ok = c == ' ' || c == '!' || c == '#' || c == '$' || c == '%' || c == '(' ||
                        c == ')' || c == '*' || c == ',' || c == '-' || c == '.' || c == '/' ||
                        (c >= '0' && c <= '9') || c == ':' || c == ';' || c == '=' || c == '?' ||
                        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\\' || c == '^' ||
                        c == '_' || c == 0xAF || c == 0xB2 || c == 0xB3 || c == 0xBF || c >= 0xC0;
        if (!ok) return false;
    }
    return true;
}

}  // namespace quorix::client
