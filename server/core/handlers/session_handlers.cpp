#include "server/core/handlers/register_handlers.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

void OnPing(Request& r) {
    r.server.SendToUser(r.user, std::string(1, '\x18'));  // PONG
    r.server.protocol("User \"" + r.user.nickname + "\" with IP " + r.user.address + " PING server");
}

void OnUserPong(Request& r) {
    r.server.protocol("User \"" + r.user.nickname + "\" answer - \"PONG!\"");
}

}  // namespace

void RegisterSessionHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(16, OnPing);
    dispatcher.Register(35, OnUserPong);
}

}  // namespace quorix::server
