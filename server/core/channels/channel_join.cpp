/*
 * Handles a user's JOIN in one of two ways. A known name is entered after checks on the key, on
 * membership and on the user's channel limit. An unknown name creates a channel with the requester
 * as creator, after checks on the channel table and on the user's limit. Both paths record the
 * membership, recompute active and popular channels, answer with JOINED, and then send lists and
 * history.
 */
#include "server/core/channels/channel_join.h"

#include "common/date_time.h"
#include "protocol/notices.h"
#include "protocol/server_messages.h"
#include "server/core/channels/channel_lists.h"
#include "server/core/channels/member_lists.h"
#include "server/core/history/history_service.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

// The prefix recorded for the user follows the request's key: '&' with a key and '#' without one.
// On an existing channel this key has already matched the channel's own key.
char PrefixFor(const std::string& key) { return key.empty() ? '#' : '&'; }

// Full tables are refused with a notice the client already knows and a log
// line, so the operator sees why.
bool RoomForOneMoreChannelOf(ServerEngine& server, tuser& user, const std::string& name) {
    // Below the limit the join goes ahead silently; at the limit the user gets a notice and the
    // operator gets a log line.
    if (user.channelCount() < kMaxUserChannels) return true;
    server.SendNotice(user.connection, protocol::kNoticeAlreadyJoined);
    server.protocol("User \"" + user.nickname + "\" is in " + std::to_string(kMaxUserChannels) +
                    " channels; join to \"" + name + "\" refused");
    return false;
}

bool RoomForOneMoreChannel(ServerEngine& server, tuser& user, const std::string& name) {
    if (server.state().channelCount() < kMaxChannels) return true;
    server.SendNotice(user.connection, protocol::kNoticeInvalidChannel);
    server.protocol("Channel table full (" + std::to_string(kMaxChannels) + " channels); channel \"" +
                    name + "\" of user \"" + user.nickname + "\" not created");
    return false;
}

void JoinExistingChannel(ServerEngine& server, tuser& user, tchannel& channel,
                         const protocol::JoinRequest& request) {
    server.state().AddUserChannel(user, channel.name, PrefixFor(request.key));
    server.protocol("Join user \"" + user.nickname + "\" to \"#" + channel.name + "\" channel");
    ++channel.memberCount;
    server.FindActiveAndPopularChannels();

    server.SendToUser(user, protocol::BuildJoined({channel.prefixedName(), channel.topic}));
    // Only the joiner gets the channel list here. Creating a channel instead sends the list to
    // everyone, because a new name appears in it.
    server.SendToUser(user, ChannelListText(server));
    // The other members hear of the joiner through MemberLists, which also sends the joiner's own
    // member list.
    server.memberLists().Joined(user, channel);
    server.history().SendOnJoin(user, channel);
}

void CreateChannel(ServerEngine& server, tuser& user, const protocol::JoinRequest& request) {
    // The channel takes the request's topic and key, the user's nickname as creator, and the
    // current time as its creation date.
    tchannel& channel = server.state().AddChannel(request.channel, request.topic, request.key,
                                                  user.nickname, datetime::Now());
    server.state().AddUserChannel(user, channel.name, PrefixFor(request.key));
    const std::string prefixed = channel.prefixedName();
    server.protocol("User \"" + user.nickname + "\" create channel \"" + prefixed + "\" and join it");
    server.FindActiveAndPopularChannels();

    server.SendToUser(user, protocol::BuildJoined({prefixed, channel.topic}));
    server.SendChannelListToAll();
    // The creator gets MEMBERS directly rather than through MemberLists, unlike a join to an
    // existing channel.
    server.SendToUser(user, MemberListText(server, channel));
    server.history().SendOnJoin(user, channel);
}

}  // namespace

void JoinChannel(ServerEngine& server, tuser& user, const protocol::JoinRequest& request) {
    // A user without a nickname is ignored, with no notice.
    if (user.nickname.empty()) return;
    if (tchannel* channel = server.state().FindChannel(request.channel)) {
        // A key offered to a keyless channel gets its own notice before the general mismatch
        // check. For example, channel key "" with request key "x" gives kNoticeChannelHasNoKey.
        if (channel->key.empty() && !request.key.empty()) {
            server.SendNotice(user.connection, protocol::kNoticeChannelHasNoKey);
        } else if (request.key != channel->key) {
            server.SendNotice(user.connection, protocol::kNoticeKeyRequired);
        } else if (ServerState::UserInChannel(user, channel->name)) {
            server.SendNotice(user.connection, protocol::kNoticeAlreadyJoined);
            return;
        } else if (!RoomForOneMoreChannelOf(server, user, channel->name)) {
            return;
        } else {
            JoinExistingChannel(server, user, *channel, request);
        }
    } else {
        // Table space is checked before the user's own limit, so when both are full the user
        // receives only the table notice.
        if (!RoomForOneMoreChannel(server, user, request.channel) ||
            !RoomForOneMoreChannelOf(server, user, request.channel))
            return;
        CreateChannel(server, user, request);
    }
    // This is also reached after the two key notices, so those refusals still run the operator
    // check and the refresh; the other refusals returned above.
    server.OperatorCheck(user);
    server.RefreshChannels();
}

}  // namespace quorix::server
