/*
 * Keeps members up to date when someone joins a channel. Members that accept member changes get
 * one MEMBERJOINED record; the others get a join announcement and are owed a whole MEMBERS list.
 * An owed list either goes into a place reserved in the connection's queue, which SendDue fills,
 * or waits as due. A due list waits until the previous list has been delivered and the pacing
 * interval is over, and then the SendWaiting timer sends it. Per-channel frames are cached in
 * frames_ and dropped after each SendDue or SendWaiting pass.
 */
#include "server/core/channels/member_lists.h"

#include "protocol/frame.h"
#include "protocol/server_messages.h"
#include "server/core/channels/channel_lists.h"
#include "server/core/server_engine.h"
#include "server/core/wire_frames.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace quorix::server {

MemberLists::MemberLists(ServerEngine& server) : server_(server) {
    // The timer polls owed lists every kWaitingCheck. Owe starts it, and SendWaiting stops it once
    // nothing is owed.
    waiting_.setInterval(kWaitingCheck);
    QObject::connect(&waiting_, &QTimer::timeout, [this] { SendWaiting(); });
}

void MemberLists::Joined(tuser& joiner, const tchannel& channel) {
    const std::string prefixed = channel.prefixedName();
    // Both messages are framed once and reused for every member.
    WireFrames announcement(server_, protocol::BuildJoinAnnouncement(prefixed, joiner.nickname));
    WireFrames change(server_, protocol::BuildMemberJoined({prefixed, MemberEntryOf(joiner, channel)}));
    for (tuser* member : channel.members) {
        // The joiner and members without a connection get neither message.
        if (member == &joiner || member->connection == net::kNoConnection) continue;
        if (member->memberChanges) {
            change.SendTo(*member);
        } else {
            announcement.SendTo(*member);
            Owe(*member, channel, false);
        }
    }
    if (joiner.connection == net::kNoConnection) return;
    // A joiner that does not take member changes is owed a full list with joining set, which skips
    // the delivery and pacing checks. A joiner that does take them gets the list in parts right
    // away.
    if (!joiner.memberChanges) return Owe(joiner, channel, true);
    for (const std::string& part : protocol::BuildMemberListParts(MembersOf(channel)))
        server_.SendToUser(joiner, part);
}

bool MemberLists::Paced(const Owed& o, const tchannel& channel, Clock::time_point now) const {
    const std::size_t members = channel.members.size();
    // Channels of up to kPacedListAbove members are never paced.
    if (members <= kPacedListAbove) return false;
    const double listBytes = static_cast<double>(std::min(members * kRecordBytes, protocol::kMaxFrameSize));
    // With M members, one list is about M times kRecordBytes, capped at one frame. Sending it to
    // all M members takes M times that size divided by kListBytesPerSecond. That time, clamped
    // between the two bounds, is the wait after this member's last list.
    const auto round = std::chrono::duration<double>(static_cast<double>(members) * listBytes / kListBytesPerSecond);
    const auto interval = std::clamp(std::chrono::duration_cast<Clock::duration>(round),
                                     Clock::duration(kListInterval), Clock::duration(kLongestListInterval));
    return now - o.sentAt < interval;
}

void MemberLists::Owe(tuser& user, const tchannel& channel, bool joining) {
    const net::ConnectionId id = user.connection;
    std::vector<Owed>& owed = owed_[id];
    // There is one Owed record per connection and channel name, and repeated calls reuse it.
    auto it = std::find_if(owed.begin(), owed.end(), [&](const Owed& o) { return o.channel == channel.name; });
    if (it == owed.end()) {
        it = owed.emplace(owed.end());
        it->channel = channel.name;
    }
    Owed& o = *it;
    if (o.place) return;  // the list of this pass end is the newest anyway
    if (!waiting_.isActive()) waiting_.start();
    if (!joining) {
        // A list counts as gone once the socket reports delivery up to the mark taken when it was
        // queued.
        if (o.queued && server_.sockets().Delivered(id, o.queueMark)) o.queued = false;
        // While the earlier list is still queued or the interval is not over, the list is only
        // marked due and left to SendWaiting.
        if (o.queued || Paced(o, channel, Clock::now())) {
            o.due = true;
            return;
        }
    }
    o.place = server_.ReservePlace(user);
    // When no place can be reserved nothing more happens; a due flag set earlier stays for
    // SendWaiting.
    if (!o.place) return;
    o.due = false;
    placed_.push_back(id);
    server_.sockets().RequestFlush();  // a join from the console runs outside a pass
}

net::SharedBytes MemberLists::FrameOf(const tchannel& channel, const tuser& user) {
    auto it = frames_.find(channel.name);
    if (it == frames_.end())
        it = frames_.emplace(channel.name, std::make_unique<WireFrames>(server_, MemberListText(server_, channel))).first;
    return it->second->For(user);
}

void MemberLists::SendDue() {
    if (placed_.empty()) return;
    std::vector<net::ConnectionId> placed;
    // The placed list is swapped out first, so places reserved while filling belong to the next
    // pass.
    placed.swap(placed_);
    for (net::ConnectionId id : placed)
        if (auto it = owed_.find(id); it != owed_.end()) FillPlaces(id, it->second);
    frames_.clear();
}

void MemberLists::FillPlaces(net::ConnectionId id, std::vector<Owed>& owed) {
    net::SocketEngine& sockets = server_.sockets();
    // A closed connection or a missing user gives null here; the places are then cleared without
    // being filled.
    tuser* user = sockets.IsOpen(id) ? server_.state().FindUserByConnection(id) : nullptr;
    const Clock::time_point now = Clock::now();
    std::vector<Owed*> filled;
    for (Owed& o : owed) {
        if (!o.place) continue;
        // The place is zeroed before the user check, so each reserved place is handled once.
        const uint64_t place = std::exchange(o.place, 0);
        if (!user) continue;
        const tchannel* channel = server_.state().FindChannel(o.channel);
        const net::SharedBytes frame =
            channel && ServerState::UserInChannel(*user, o.channel) ? FrameOf(*channel, *user) : nullptr;
        server_.FillPlace(*user, place, frame);
        if (!frame) continue;
        o.queued = true;
        o.sentAt = now;
        filled.push_back(&o);
    }
    // Taken once every place is in, so no mark falls short of its list.
    const uint64_t mark = sockets.QueueEnd(id);
    for (Owed* o : filled) o->queueMark = mark;
}

// Lists that waited go once the earlier list has left and the interval is
// over; what is settled is forgotten.
void MemberLists::SendWaiting() {
    net::SocketEngine& sockets = server_.sockets();
    ServerState& state = server_.state();
    const Clock::time_point now = Clock::now();
    for (auto it = owed_.begin(); it != owed_.end();) {
        const net::ConnectionId id = it->first;
        std::vector<Owed>& owed = it->second;
        tuser* user = sockets.IsOpen(id) ? state.FindUserByConnection(id) : nullptr;
        for (Owed& o : owed) {
            if (o.place) continue;
            if (o.queued && sockets.Delivered(id, o.queueMark)) o.queued = false;
            // Only lists that are due and whose earlier list has left are considered.
            if (!o.due || o.queued) continue;
            const tchannel* channel = user ? state.FindChannel(o.channel) : nullptr;
            // A missing user, a missing channel or a membership that has ended settles the debt
            // without sending.
            if (!channel || !ServerState::UserInChannel(*user, o.channel)) {
                o.due = false;
                continue;
            }
            if (Paced(o, *channel, now)) continue;
            const net::SharedBytes frame = FrameOf(*channel, *user);
            o.due = false;
            // A null frame clears the due flag without sending, so nothing is queued or marked.
            if (!frame) continue;
            server_.SendFrame(*user, frame);
            o.queued = true;
            o.sentAt = now;
            o.queueMark = sockets.QueueEnd(id);
        }
        std::erase_if(owed, [&](const Owed& o) {
            // A record stays while it has a place, is due, or is within kLongestListInterval of
            // its last list, so pacing still applies to the next join. For a closed connection, a
            // record goes as soon as nothing is placed or due.
            return !o.place && !o.due && (!user || (!o.queued && now - o.sentAt >= kLongestListInterval));
        });
        it = owed.empty() ? owed_.erase(it) : std::next(it);
    }
    frames_.clear();
    // The timer stops only when no connection is owed anything.
    if (owed_.empty()) waiting_.stop();
}

// Drops every owed list, pending place and cached frame, and stops the timer.
void MemberLists::Clear() {
    owed_.clear();
    placed_.clear();
    frames_.clear();
    waiting_.stop();
}

}  // namespace quorix::server
