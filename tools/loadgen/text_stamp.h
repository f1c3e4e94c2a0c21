#pragma once
// Chat texts that carry their own sequence number and send time, so a
// receiver can tell which message it got and how long it took:
//   "#" seq ":" send-time-ns ":" then "x" (or a Cyrillic letter) up to the
//   wanted size.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::loadgen {

std::string StampedText(uint64_t seq, int64_t sentNs, std::size_t size);
// The same filled with the Cyrillic letter "ya" instead of "x": one byte in
// Windows-1251, two in UTF-8 (`utf8`), up to `size` bytes of that encoding.
std::string StampedCyrillicText(uint64_t seq, int64_t sentNs, std::size_t size, bool utf8);
// False when `text` is not a stamped text.
bool ReadStamp(std::string_view text, uint64_t& seq, int64_t& sentNs);

// The text field of a CHANMSG payload (channel ¦ sender ¦ text ¦).
std::string_view ChanMsgText(std::string_view payload);
// The sender and the text of an INPRIVAT payload (sender ¦ avatar(raw) text).
bool SplitInPrivat(std::string_view payload, std::string_view& sender, std::string_view& text);

}  // namespace quorix::loadgen
