#pragma once
// The channel an operator names in a console or telnet command. The program
// shows channels with their prefix ("#lobby", "&team"), so an operator may
// type them that way or bare ("lobby"); every administration command takes
// its channel argument through here.

#include <string_view>

namespace quorix::server {

class ServerState;

// The channel name in `typed`: the text itself when a channel has that exact
// name, else the text without its leading "#" or "&".
std::string_view TypedChannelName(const ServerState& state, std::string_view typed);

}  // namespace quorix::server
