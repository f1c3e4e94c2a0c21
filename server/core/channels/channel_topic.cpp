/*
 * Replaces a channel's topic, records the change in history, then tells members and refreshes. The
 * topic is stored first, so the history entry and the message both read the new value from the
 * channel.
 */
#include "server/core/channels/channel_topic.h"

#include "protocol/server_messages.h"
#include "server/core/channels/fan_out.h"
#include "server/core/history/history_service.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void SetChannelTopic(ServerEngine& server, tchannel& channel, std::string_view actor, std::string topic) {
    channel.topic = std::move(topic);
    server.history().RecordTopic(channel, actor, channel.topic);
    SendToMembers(server, channel,
                  protocol::BuildTopicChanged({std::string(actor), channel.prefixedName(), channel.topic}));
    server.RefreshChannels();
}

}  // namespace quorix::server
