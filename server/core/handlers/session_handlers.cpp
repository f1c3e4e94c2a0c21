/*
 * Answers PING with a pong frame and logs both PING and the client's USERPONG;
 * RegisterSessionHandlers binds the two handlers to their request codes.
 */
#include "server/core/handlers/register_handlers.h"

#include "protocol/codes.h"
#include "protocol/server_messages.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

void OnPing(Request& r) {
    r.server.SendToUser(r.user, protocol::BuildPong());
    r.server.protocol("User \"" + r.user.nickname + "\" with IP " + r.user.address + " PING server");
}

// USERPONG is only logged; nothing is sent back.
void OnUserPong(Request& r) {
    r.server.protocol("User \"" + r.user.nickname + "\" answer - \"PONG!\"");
}

}  // namespace

void RegisterSessionHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(protocol::CodeByte(protocol::RequestCode::PING), OnPing);
    dispatcher.Register(protocol::CodeByte(protocol::RequestCode::USERPONG), OnUserPong);
}

}  // namespace quorix::server
