/*
 * Builds and parses chat texts stamped with a sequence number and send time, padded to a byte
 * size. It also cuts the text out of received CHANMSG and INPRIVAT payloads so that ReadStamp can
 * read it.
 */
#include "tools/loadgen/text_stamp.h"

#include "protocol/payload.h"

#include <charconv>

namespace quorix::loadgen {

using protocol::kFieldSeparator;

std::string StampedText(uint64_t seq, int64_t sentNs, std::size_t size) {
    std::string text = "#" + std::to_string(seq) + ":" + std::to_string(sentNs) + ":";
    // A stamp longer than size is kept whole. For example, seq 7, sentNs 42 and size 10 give
    // "#7:42:" plus four x.
    if (text.size() < size) text.append(size - text.size(), 'x');
    return text;
}

std::string StampedCyrillicText(uint64_t seq, int64_t sentNs, std::size_t size, bool utf8) {
    const std::string_view ya = utf8 ? std::string_view("\xD1\x8F") : std::string_view("\xFF");
    // Size 0 yields the bare stamp. Only whole letters are added, so a two-byte letter is never
    // split and the result may end one byte short.
    std::string text = StampedText(seq, sentNs, 0);
    while (text.size() + ya.size() <= size) text.append(ya);
    return text;
}

bool ReadStamp(std::string_view text, uint64_t& seq, int64_t& sentNs) {
    if (text.empty() || text[0] != '#') return false;
    const char* p = text.data() + 1;
    const char* end = text.data() + text.size();
    auto r1 = std::from_chars(p, end, seq);
    if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ':') return false;
    auto r2 = std::from_chars(r1.ptr + 1, end, sentNs);
    // The second colon is required, so "#1:2" is rejected.
    return r2.ec == std::errc() && r2.ptr != end && *r2.ptr == ':';
}

std::string_view ChanMsgText(std::string_view payload) {
    auto first = payload.find(kFieldSeparator);
    // Fewer than two separators gives an empty view.
    if (first == std::string_view::npos) return {};
    auto second = payload.find(kFieldSeparator, first + 1);
    if (second == std::string_view::npos) return {};
    std::string_view text = payload.substr(second + 1);
    if (!text.empty() && text.back() == kFieldSeparator) text.remove_suffix(1);
    return text;
}

bool SplitInPrivat(std::string_view payload, std::string_view& sender, std::string_view& text) {
    auto sep = payload.find(kFieldSeparator);
    // At least one byte (the avatar) must follow the separator, so sep+2 never passes the end. The
    // text may be empty.
    if (sep == std::string_view::npos || sep + 1 >= payload.size()) return false;
    sender = payload.substr(0, sep);
    text = payload.substr(sep + 2);  // after the avatar byte
    return true;
}

}  // namespace quorix::loadgen
