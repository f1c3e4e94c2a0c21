#pragma once
// One drawn line of a channel or private view.

#include <deque>
#include <string>

namespace quorix::client {

// A view keeps at most this many lines; older ones are trimmed from the
// front, so a long busy session neither grows without bound nor slows down.
inline constexpr std::size_t kMaxChatLines = 1000;

struct ChatLine {
    std::string html;   // rich text (UTF-8), smileys as <img src="smiley:N">
    std::string plain;  // 1251 text as it would be logged (for text-only views)
};

class ChatLines {
public:
    void Append(ChatLine line) {
        lines_.push_back(std::move(line));
        if (lines_.size() > kMaxChatLines) lines_.pop_front();
    }
    void Clear() { lines_.clear(); }
    const std::deque<ChatLine>& lines() const { return lines_; }

private:
    std::deque<ChatLine> lines_;
};

}  // namespace quorix::client
