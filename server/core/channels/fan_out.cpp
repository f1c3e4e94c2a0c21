#include "server/core/channels/fan_out.h"

#include "protocol/frame.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void ServerEngine::SendFrame(tuser& u, std::string_view frame, std::size_t messageSize) {
    if (u.connection == net::kNoConnection || !sockets_->Send(u.connection, frame)) return;
    bytesSentTotal += static_cast<int64_t>(messageSize) + 1;
    u.bytesSent += static_cast<int64_t>(messageSize) + 1;
}

void SendToMembers(ServerEngine& server, const tchannel& channel, std::string_view message,
                   const tuser* except) {
    std::string frame;
    if (!protocol::AppendFrame(frame, message)) return;
    for (tuser* member : channel.members)
        if (member != except) server.SendFrame(*member, frame, message.size());
}

void SendToAllUsers(ServerEngine& server, std::string_view message) {
    std::string frame;
    if (!protocol::AppendFrame(frame, message)) return;
    for (auto& u : server.state().users()) server.SendFrame(*u, frame, message.size());
}

}  // namespace quorix::server
