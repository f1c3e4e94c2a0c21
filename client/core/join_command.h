#pragma once
// Reading a join command line: "/join channel $topic=... $key=..." with the
// keywords in any order and any case.

#include <string>
#include <string_view>

namespace quorix::client {

struct JoinValues {
    std::string channel, topic, key;
};

// Each value starts after its keyword and any following spaces and "="
// signs, ends before the next "$" and loses its trailing spaces; a keyword
// that is missing or at the very end gives an empty value.
JoinValues ParseJoinCommand(std::string_view line);

// A channel as typed: a leading "#" or "&" is its prefix, the way channels
// are written in the channel list and in other chat programs, and not part of
// its name; "##x" names the channel "#x". `prefix` is 0 when none was typed.
struct TypedChannel {
    std::string name;
    char prefix = 0;
};
TypedChannel SplitTypedChannel(std::string_view typed);

// The line with the "$key" value written as one "*" per character.
std::string MaskJoinKey(std::string_view line);

// True when every character is allowed in a channel name.
bool ValidChannelName(std::string_view name);

inline constexpr std::size_t kMaxChannelNameLength = 200;

}  // namespace quorix::client
