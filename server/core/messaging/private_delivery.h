#pragma once
// Private messages between two users.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// INPRIVAT to the user called `recipient` (nothing when not online) and the
// private log entry.
void DeliverPrivate(ServerEngine& server, const std::string& recipient, std::string_view text,
                    const std::string& sender, uint8_t avatar);

}  // namespace quorix::server
