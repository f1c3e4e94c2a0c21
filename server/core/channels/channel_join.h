#pragma once
// Joining a channel, creating it when no channel has the name.

#include "protocol/requests.h"
#include "server/core/records.h"

namespace quorix::server {

class ServerEngine;

// JOIN of `user`, whether the user sent it or the console acts in the user's
// name. Refusals are answered with notices; a join that would need a 501st
// channel gets 0002 and one that would put the user in a 101st channel gets
// 0005, each with a log line.
void JoinChannel(ServerEngine& server, tuser& user, const protocol::JoinRequest& request);

}  // namespace quorix::server
