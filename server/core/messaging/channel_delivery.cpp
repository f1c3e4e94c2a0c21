/*
 * Sends one channel message. The CHANMSG is built once, with the text cut to fit, and goes to
 * every member together with the history tail. Then the channel's count, the channel log and the
 * busiest-channel search are updated.
 */
#include "server/core/messaging/channel_delivery.h"

#include "protocol/server_messages.h"
#include "protocol/wire_text.h"
#include "server/core/channels/fan_out.h"
#include "server/core/history/history_service.h"
#include "server/core/messaging/fit_text.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void DeliverChannelMessage(ServerEngine& server, std::string_view sender, tchannel& channel,
                           std::string_view text) {
    const std::string prefixed = channel.prefixedName();
    const std::string message = BuildWithFittingText(
        server, protocol::ServerCode::CHANMSG, text,
        [&](std::string_view fitted) {
            return protocol::BuildHeldChanMsg(prefixed, sender, fitted, protocol::kMaxHeldMessageSize);
        });
    // History gets the whole text, not the fitted one. Its id¦time¦ tail is passed to
    // SendToMembers for clients that asked for history.
    SendToMembers(server, channel, message, nullptr, server.history().RecordMessage(channel, sender, text));
    ++channel.messageCount;
    server.log().ChannelLog(channel.fileName, std::string(sender), std::string(text));
    // Runs after the count grows, so the new message is counted.
    server.FindActiveAndPopularChannels();
}

}  // namespace quorix::server
