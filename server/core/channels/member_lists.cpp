#include "server/core/channels/member_lists.h"

#include "protocol/frame.h"
#include "server/core/channels/channel_lists.h"
#include "server/core/server_engine.h"

#include <algorithm>

namespace quorix::server {

void MemberLists::ChannelChanged(const tchannel& channel) {
    if (std::find(changed_.begin(), changed_.end(), channel.name) == changed_.end())
        changed_.push_back(channel.name);
    server_.sockets().RequestFlush();  // a join from the console runs outside a pass
}

void MemberLists::Clear() {
    changed_.clear();
    owed_.clear();
    frames_.clear();
}

const std::string* MemberLists::FrameOf(const tchannel& channel) {
    auto [it, added] = frames_.try_emplace(channel.name);
    if (added && !protocol::AppendFrame(it->second, MemberListText(server_, channel))) it->second.clear();
    return it->second.empty() ? nullptr : &it->second;
}

void MemberLists::SendDue() {
    if (changed_.empty() && owed_.empty()) return;
    ServerState& state = server_.state();
    for (const std::string& name : changed_) {
        const tchannel* channel = state.FindChannel(name);
        if (!channel) continue;
        for (const tuser* member : channel->members) {
            if (member->connection == net::kNoConnection) continue;
            std::vector<Owed>& owed = owed_[member->connection];
            auto it = std::find_if(owed.begin(), owed.end(), [&](const Owed& o) { return o.channel == name; });
            if (it == owed.end()) it = owed.insert(owed.end(), Owed{name});
            it->due = true;
        }
    }
    changed_.clear();
    for (auto it = owed_.begin(); it != owed_.end();) {
        SendOwed(it->first, it->second);
        it = it->second.empty() ? owed_.erase(it) : std::next(it);
    }
    frames_.clear();
}

void MemberLists::SendOwed(net::ConnectionId id, std::vector<Owed>& owed) {
    net::SocketEngine& sockets = server_.sockets();
    tuser* user = sockets.IsOpen(id) ? server_.state().FindUserByConnection(id) : nullptr;
    if (!user) {
        owed.clear();
        return;
    }
    for (Owed& o : owed) {
        if (o.queued && sockets.Delivered(id, o.queueMark)) o.queued = false;
        if (!o.due || o.queued) continue;
        o.due = false;
        const tchannel* channel = server_.state().FindChannel(o.channel);
        if (!channel || !ServerState::UserInChannel(*user, o.channel)) continue;
        const std::string* frame = FrameOf(*channel);
        if (!frame) continue;
        server_.SendFrame(*user, *frame);
        o.queued = true;
        o.queueMark = sockets.QueueEnd(id);
    }
    std::erase_if(owed, [](const Owed& o) { return !o.due && !o.queued; });
}

}  // namespace quorix::server
