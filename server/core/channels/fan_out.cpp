#include "server/core/channels/fan_out.h"

#include "protocol/frame.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void SendToMembers(ServerEngine& server, const tchannel& channel, std::string_view message,
                   const tuser* except) {
    std::string frame;
    if (!protocol::AppendFrame(frame, message)) return;
    for (tuser* member : channel.members)
        if (member != except) server.SendFrame(*member, frame);
}

void SendToAllUsers(ServerEngine& server, std::string_view message) {
    std::string frame;
    if (!protocol::AppendFrame(frame, message)) return;
    for (auto& u : server.state().users()) server.SendFrame(*u, frame);
}

}  // namespace quorix::server
