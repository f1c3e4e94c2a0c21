/*
 * Builds and caches the framed forms of one held server message, one slot per kind of recipient,
 * and queues them to users.
 */
#include "server/core/wire_frames.h"

#include "protocol/frame.h"
#include "server/core/channels/cut_to_frame.h"
#include "server/core/server_engine.h"

#include <memory>

namespace quorix::server {

const net::SharedBytes& WireFrames::For(const tuser& u) {
    const bool tail = u.history && !historyTail_.empty();
    // One bit each: history tail 4, Unicode 2, member changes 1. A Unicode user with member
    // changes and no tail uses slot 3.
    const std::size_t slot = (tail ? 4 : 0) + (u.unicode ? 2 : 0) + (u.memberChanges ? 1 : 0);
    if (built_[slot]) return frames_[slot];
    // Marked before building, so a message that fits no frame stays null for that slot and is not
    // rebuilt for every recipient.
    built_[slot] = true;
    protocol::WireOutcome outcome;
    std::string frames;
    const std::size_t room = protocol::kMaxMessageSize - (tail ? historyTail_.size() : 0);
    for (const std::string& message :
         protocol::ServerMessageToWire(held_, WireOf(u), u.memberChanges, &outcome, room))
        protocol::AppendFrame(frames, tail ? message + historyTail_ : message);
    if (outcome.cut && !held_.empty())
        LogCutOnce(server_, static_cast<protocol::ServerCode>(held_.front()), kWireCut);
    if (!frames.empty()) frames_[slot] = std::make_shared<const std::string>(std::move(frames));
    return frames_[slot];
}

void WireFrames::SendTo(tuser& u) {
    const net::SharedBytes& frames = For(u);
    if (!frames) return;
    if (frames->size() < net::SendQueue::kShareFrom) server_.SendFrame(u, std::string_view(*frames));
    else server_.SendFrame(u, frames);
}

}  // namespace quorix::server
