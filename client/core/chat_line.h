#pragma once
// One drawn line of a channel or private view, and what one view may hold.
//
// A server decides how much text arrives; the client decides how much of it
// stays in memory. A view keeps at most kMaxChatLines lines and at most
// kMaxChatBytes bytes, trimming the oldest; a line longer than
// kMaxShownLineBytes is cut for display (the chat log keeps it whole). That
// cap lies above the longest message one frame can carry, so every message
// from the wire is shown, and copied, whole; the line caps bound memory.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "common/unicode_text.h"

namespace quorix::client {

inline constexpr std::size_t kMaxChatLines = 1000;
// Text and markup of the lines one view keeps.
inline constexpr std::size_t kMaxChatBytes = 256 * 1024;
// Characters of one view's document (the drawn text of its lines).
inline constexpr int kMaxChatViewCharacters = 96 * 1024;
// Bytes of one message text shown in a window: twice a frame's 65,535, so
// that a message still fits after conversion to a wider encoding.
inline constexpr std::size_t kMaxShownLineBytes = 128 * 1024;
inline constexpr std::string_view kCutMark = " ...";

// UTF-8 `text` as shown: whole when short, else its whole characters within
// kMaxShownLineBytes bytes followed by kCutMark.
inline std::string ShownText(std::string_view text) {
    if (text.size() <= kMaxShownLineBytes) return std::string(text);
    std::string shown(text::CutUtf8(text, kMaxShownLineBytes));
    shown.append(kCutMark);
    return shown;
}

struct ChatLine {
    std::string html;   // rich text (UTF-8), smileys as <img src="smiley:N">
    std::string plain;  // UTF-8 text as it would be logged (for text-only views)

    std::size_t bytes() const { return html.size() + plain.size(); }
};

class ChatLines {
public:
    void Append(ChatLine line) {
        bytes_ += line.bytes();
        lines_.push_back(std::move(line));
        while (lines_.size() > 1 && (lines_.size() > kMaxChatLines || bytes_ > kMaxChatBytes)) {
            bytes_ -= lines_.front().bytes();
            lines_.pop_front();
        }
    }
    void Clear() {
        lines_.clear();
        bytes_ = 0;
    }
    const std::deque<ChatLine>& lines() const { return lines_; }
    std::size_t bytes() const { return bytes_; }

private:
    std::deque<ChatLine> lines_;
    std::size_t bytes_ = 0;
};

}  // namespace quorix::client
