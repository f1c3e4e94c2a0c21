#pragma once
// Channel messages: CHANMSG to every member, the channel's message count,
// the channel log and the most active channel.

#include "server/core/records.h"

#include <string_view>

namespace quorix::server {

class ServerEngine;

// Used by MSG and SAY (sender: the user's nickname) and by the console
// (sender "SERVER"). The CHANMSG message is built and framed once.
void DeliverChannelMessage(ServerEngine& server, std::string_view sender, tchannel& channel,
                           std::string_view text);

}  // namespace quorix::server
