#pragma once
// The longest nickname a server takes at login or by NICK, and so the most a
// client lets a user type, in bytes (a character is one byte in Windows-1251).

#include <cstddef>

namespace quorix::protocol {

inline constexpr std::size_t kLongestNickname = 32;

}  // namespace quorix::protocol
