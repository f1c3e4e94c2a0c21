#pragma once
// Which nicknames the server takes, at login and by NICK. A nickname names
// a user on every client's screen, in member lists, in log lines and in
// file names of private logs, so it must be something a client could have
// typed: not empty, no control bytes (which would cut or forge lines), and
// not longer than the client's nickname box.

#include "server/core/abuse_limits.h"

#include <algorithm>
#include <string_view>

namespace quorix::server {

inline bool NicknameAcceptable(std::string_view nickname) {
    return !nickname.empty() && nickname.size() <= limits::kLongestNickname &&
           std::none_of(nickname.begin(), nickname.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace quorix::server
