#include "server/core/channels/fan_out.h"

#include "protocol/frame.h"
#include "server/core/net/send_queue.h"
#include "server/core/server_engine.h"

#include <memory>
#include <string>

namespace quorix::server {

namespace {

// Frames once, then queues the frame to every recipient: a small one is
// copied into each queue (cheaper than a shared segment), a big one (the
// channel list sent to everybody) is held once by reference, so thousands
// of queues do not each hold a copy until it leaves.
template <typename Recipients>
void FrameToAll(ServerEngine& server, std::string_view message, Recipients&& forEach) {
    std::string frame;
    if (!protocol::AppendFrame(frame, message)) return;
    if (frame.size() < net::SendQueue::kShareFrom) {
        forEach([&](tuser& u) { server.SendFrame(u, std::string_view(frame)); });
        return;
    }
    // Moved, not copied: the shared buffer takes over the frame's bytes.
    const net::SharedBytes shared = std::make_shared<const std::string>(std::move(frame));
    forEach([&](tuser& u) { server.SendFrame(u, shared); });
}

}  // namespace

void SendToMembers(ServerEngine& server, const tchannel& channel, std::string_view message,
                   const tuser* except) {
    FrameToAll(server, message, [&](auto&& send) {
        for (tuser* member : channel.members)
            if (member != except) send(*member);
    });
}

void SendToAllUsers(ServerEngine& server, std::string_view message) {
    FrameToAll(server, message, [&](auto&& send) {
        for (auto& u : server.state().users()) send(*u);
    });
}

}  // namespace quorix::server
