#pragma once
// Chat sessions: accept, the login handshake that turns a connection into a
// user entry, disconnect and socket errors.

#include "server/core/net/socket_engine.h"
#include "server/core/records.h"

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

class Sessions {
public:
    explicit Sessions(ServerEngine& server) : server_(server) {}

    void OnAccepted(net::ConnectionId id, const std::string& address, int port);
    // Bytes of a connection that has not logged in.
    void OnLoginData(net::ConnectionId id, std::string_view data);
    void OnClosed(net::ConnectionId id, net::CloseReason reason, int error);

    // The table-entry routine shared by client logins and the server's own
    // user: steps that fill and register a new user. Returns the new entry.
    tuser& CreateUserEntry(std::string_view loginFields, const std::string& address,
                           const std::string& hostName, int port, net::ConnectionId id);

    // Completes an entry once its password check passed.
    void FinishUserEntry(tuser& u);

private:
    void client_connect(net::ConnectionId id, std::string_view data);
    ServerEngine& server_;
};

}  // namespace quorix::server
