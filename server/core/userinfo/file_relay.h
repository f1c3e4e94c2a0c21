#pragma once
// The file-exchange relay: the two clients run the exchange, the server only
// passes each request on to the named peer with the sender's nickname in
// front, and keeps no state about it.

#include "server/core/dispatcher.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// Sends to the first user with exactly this nickname; nothing when none.
void RelayToUser(ServerEngine& server, std::string_view nickname, std::string_view message);

// INSFILE for an SFILE payload (recipient ¦ N ¦ N bytes, chunk number):
// sender ¦ N ¦ the N bytes unchanged, the chunk number ¦. nullopt when N is
// not a number or more than the bytes present, or the result cannot be
// framed. `recipient` receives the first field.
std::optional<std::string> BuildInSFileFrom(std::string_view sender, std::string_view payload,
                                            std::string& recipient);

// SRREQ, SROK, SRNO, SRFILES, RFILE, SFILE, SREND, SRBREAK.
void RegisterRelayHandlers(Dispatcher& dispatcher);

}  // namespace quorix::server
