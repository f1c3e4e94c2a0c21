#pragma once
// Leaving a channel.

#include "server/core/records.h"

#include <string_view>

namespace quorix::server {

class ServerEngine;

// Removes the channel `name` (bare) from the user's list and tells the
// remaining members with PARTED. The caller refreshes the channels.
void LeaveChannel(ServerEngine& server, tuser& user, std::string_view name);

}  // namespace quorix::server
