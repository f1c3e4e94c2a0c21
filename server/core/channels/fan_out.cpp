#include "server/core/channels/fan_out.h"

#include "server/core/server_engine.h"
#include "server/core/wire_frames.h"

namespace quorix::server {

namespace {

// Converts and frames once per kind of connection, then queues the frame to
// every recipient: a small one is copied into each queue (cheaper than a
// shared segment), a big one (the channel list sent to everybody) is held
// once by reference, so thousands of queues do not each hold a copy until
// it leaves.
template <typename Recipients>
void FrameToAll(ServerEngine& server, std::string_view message, std::string historyTail, Recipients&& forEach) {
    if (message.empty()) return;
    WireFrames frames(server, message);
    frames.SetHistoryTail(std::move(historyTail));
    forEach([&](tuser& u) { frames.SendTo(u); });
}

}  // namespace

void SendToMembers(ServerEngine& server, const tchannel& channel, std::string_view message,
                   const tuser* except, std::string historyTail) {
    FrameToAll(server, message, std::move(historyTail), [&](auto&& send) {
        for (tuser* member : channel.members)
            if (member != except) send(*member);
    });
}

void SendToAllUsers(ServerEngine& server, std::string_view message) {
    FrameToAll(server, message, {}, [&](auto&& send) {
        for (auto& u : server.state().users()) send(*u);
    });
}

}  // namespace quorix::server
