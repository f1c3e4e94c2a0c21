#pragma once
// Expected server messages written out byte by byte for the channel and
// messaging tests, so a test states the layout rather than calling the
// builders it checks.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace quorix::testing {

inline constexpr char kSep = '\x08';

// The code byte followed by `payload`.
inline std::string Msg(uint8_t code, const std::string& payload = {}) {
    return std::string(1, static_cast<char>(code)) + payload;
}

// Each field followed by a separator.
inline std::string Fields(std::initializer_list<std::string> fields) {
    std::string out;
    for (const std::string& f : fields) out += f + kSep;
    return out;
}

// One MEMBERS record as the test clients log in: avatar 5, colour 10 20 30,
// state 1 (free).
inline std::string MemberRecord(const std::string& nick, bool op = false, char avatar = 5) {
    return (op ? "@" : "") + nick + kSep + avatar + "\x10\x20\x30" + '\x01';
}

}  // namespace quorix::testing
