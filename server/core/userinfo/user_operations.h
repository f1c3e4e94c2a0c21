#pragma once
// Console and telnet operations that send one message to one user (PING,
// OFF, REN) and the server's version text (VERSERV). Each takes the
// command's argument text and returns the answer text. The tables change
// only when the client answers.

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// "nick": SERVERPING to the user.
std::string PingUser(ServerEngine& server, std::string_view nickname);
// "nick": OFF to the user, whose client then ends the session.
std::string SwitchOffUser(ServerEngine& server, std::string_view nickname);
// "nick newnick": RENAME to the user, whose client then sends NICK.
std::string RenameUser(ServerEngine& server, std::string_view argument);
// The version text, logged.
std::string server_verserv(ServerEngine& server);

}  // namespace quorix::server
