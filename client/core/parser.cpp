/*
 * Dispatches each server message by its first byte through a 256-entry table of handler functions
 * filled once by the constructor. A message that is empty, or whose code has no handler, is
 * dropped.
 */
#include "client/core/parser.h"

#include "client/core/handlers/register_handlers.h"

namespace quorix::client {

Parser::Parser(ClientCore& core) : core_(core) {
    RegisterChannelHandlers(table_);
    RegisterUserHandlers(table_);
    RegisterServerHandlers(table_);
    RegisterListHandlers(table_);
    RegisterFileHandlers(table_);
    RegisterBroadcastHandlers(table_);
}

void Parser::Parse(std::string_view message) {
    if (message.empty()) return;
    const auto code = static_cast<std::uint8_t>(message[0]);
    if (MessageHandler handler = table_[code]) handler(core_, message.substr(1));
}

}  // namespace quorix::client
