/*
 * Registers every request handler group with one dispatcher by calling each group's registration
 * function in turn.
 */
#include "server/core/handlers/register_handlers.h"

namespace quorix::server {

void RegisterChatHandlers(Dispatcher& dispatcher) {
    RegisterSessionHandlers(dispatcher);
    RegisterChannelHandlers(dispatcher);
    RegisterMessagingHandlers(dispatcher);
    RegisterModerationHandlers(dispatcher);
    RegisterUserInfoHandlers(dispatcher);
}

}  // namespace quorix::server
