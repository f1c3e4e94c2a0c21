/*
 * Delivers a private message to an online user, with the text cut to fit the held message size,
 * and writes the private log entry.
 */
#include "server/core/messaging/private_delivery.h"

#include "protocol/server_messages.h"
#include "protocol/wire_text.h"
#include "server/core/messaging/fit_text.h"
#include "server/core/server_engine.h"

namespace quorix::server {

void DeliverPrivate(ServerEngine& server, const std::string& recipient, std::string_view text,
                    const std::string& sender, uint8_t avatar) {
    tuser* to = server.state().FindUserByNick(recipient);
    // An offline recipient gets nothing, and nothing is logged.
    if (!to) return;
    server.SendToUser(*to, BuildWithFittingText(server, protocol::ServerCode::INPRIVAT, text,
                                                [&](std::string_view fitted) {
                                                    return protocol::BuildHeldInPrivat({sender, avatar, std::string(fitted)},
                                                                                  protocol::kMaxHeldMessageSize);
                                                }));
    // The log gets the whole text, even when the sent one was cut.
    server.log().PrivateLog(sender, recipient, std::string(text));
}

}  // namespace quorix::server
