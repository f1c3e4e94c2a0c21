#pragma once
// Who is told about a change of a user: every user sharing a channel with
// the user, in table order; the user too when it is in a channel (a user in
// no channel tells nobody, itself included).

#include "server/core/records.h"

#include <string_view>
#include <vector>

namespace quorix::server {

class ServerEngine;
class ServerState;

std::vector<tuser*> ChangeAudience(const ServerState& state, tuser& user);

// Frames the message once and queues it for each user.
void SendToEach(ServerEngine& server, const std::vector<tuser*>& users, std::string_view message);

}  // namespace quorix::server
