/*
 * Removes a channel from a user's list and, when the channel still exists, lowers its member count
 * and sends PARTED to its member list.
 */
#include "server/core/channels/channel_leave.h"

#include "protocol/server_messages.h"
#include "server/core/channels/fan_out.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void LeaveChannel(ServerEngine& server, tuser& user, std::string_view name) {
    server.state().RemoveUserChannel(user, name);
    tchannel* channel = server.state().FindChannel(name);
    if (!channel) return;
    --channel->memberCount;
    SendToMembers(server, *channel, protocol::BuildParted({channel->prefixedName(), user.nickname}));
}

}  // namespace quorix::server
