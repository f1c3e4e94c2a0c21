#pragma once
// Changing a channel's topic, by an operator or by the server.

#include "server/core/records.h"

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// Stores the topic, sends TOPICCHANGED (actor, empty for the server) to
// every member and refreshes the channels.
void SetChannelTopic(ServerEngine& server, tchannel& channel, std::string_view actor, std::string topic);

}  // namespace quorix::server
