#pragma once
// Channel operations in the server's own name, for the console and telnet
// commands TOPIC, JOIN, INFO, SAY and DELCHAN. Each takes the command's argument text
// (fields split by single spaces, the last field takes the rest of the line)
// and returns the answer text; what it also writes to the log window is
// part of each operation.

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// "channel topic": stores the topic and tells the members (empty actor).
std::string server_topic(ServerEngine& server, std::string_view argument);
// "nick channel": joins the user as if it had sent JOIN with the channel's key.
std::string server_join(ServerEngine& server, std::string_view argument);
// "channel": creation, creator, member count and the members' nicknames.
std::string server_info(ServerEngine& server, std::string_view argument);
// "channel message": a channel message from "SERVER".
std::string server_say(ServerEngine& server, std::string_view argument);
// "channel": kicks every member with the reason "Channel close"; the
// channel goes with the refresh after the last kick.
std::string server_delchannel(ServerEngine& server, std::string_view argument);
// "CLEAR channel": forgets what the channel's history holds.
std::string server_history(ServerEngine& server, std::string_view argument);

}  // namespace quorix::server
