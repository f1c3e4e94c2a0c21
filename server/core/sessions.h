#pragma once
// Chat sessions: accept, the login handshake that turns a connection into a
// user entry, disconnect and socket errors.
//
// Two waits keep slow work off the event loop. The host name of a new
// connection is looked up on a worker (kept per address for a while); its
// "connected" line is logged and its reads are handled once the name is
// known, or after a short time-out with an empty name. A login that needs a
// password hash (a registered nickname, or a registration) runs the hash on
// a worker; the connection's later reads wait until the result is back. A
// nickname without a password logs in on the loop without either wait
// (apart from the first connection of an address not looked up yet).

#include "protocol/frame.h"
#include "protocol/requests.h"
#include "server/core/flood/guess_limiter.h"
#include "server/core/net/socket_engine.h"
#include "server/core/records.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorix::server {

class HostNameLookup;
class LoopPoster;
class ServerEngine;

// A connection that has not logged in yet.
struct PendingConnection {
    std::string address;
    std::string hostName;
    int port = 0;
    protocol::FrameReader loginFrame;  // a login frame that arrives in pieces
    // While the host name or a password check is awaited, later reads wait
    // here (one entry per read) and are handled in order afterwards.
    bool waiting = false;
    std::vector<std::string> held;
    int wrongPasswords = 0;  // LOGIN attempts refused on this connection
};

class Sessions {
public:
    explicit Sessions(ServerEngine& server);
    ~Sessions();

    void OnAccepted(net::ConnectionId id, const std::string& address, int port);
    // Bytes of a connection that has not logged in.
    void OnLoginData(net::ConnectionId id, std::string_view data);
    void OnClosed(net::ConnectionId id, net::CloseReason reason, int error);

    // The table-entry routine shared by client logins and the server's own
    // user: steps that fill and register a new user. Returns the new entry.
    tuser& CreateUserEntry(const protocol::ReceivedLogin& login, const std::string& address,
                           const std::string& hostName, int port, net::ConnectionId id);

    // Completes an entry once its password check passed.
    void FinishUserEntry(tuser& u);

    // Connections that have not logged in, by id.
    std::size_t pendingCount() const { return pending_.size(); }
    // The service stopped: every connection is gone.
    void ForgetPending() { pending_.clear(); }

    // Bytes one connection may send while its login waits; more closes it.
    static constexpr std::size_t kMostHeldBytes = 1u << 20;

    // Wrong passwords per (address, nickname), for LOGIN and NICK.
    GuessLimiter& guesses() { return guesses_; }

private:
    // A login on its way through the password check.
    using LoginAttempt = protocol::ReceivedLogin;

    void OnHostName(const std::string& address, const std::string& hostName);
    void LogConnected(const PendingConnection& p);
    void HandleLoginRead(net::ConnectionId id, std::string_view data);
    void ResumeHeld(net::ConnectionId id);
    void RefuseFirstFrame(net::ConnectionId id);
    void client_connect(net::ConnectionId id, LoginAttempt attempt);
    void CheckPassword(net::ConnectionId id, LoginAttempt attempt);
    void CheckOffLoop(net::ConnectionId id, LoginAttempt attempt, bool registration, std::string stored);
    void OnCheckDone(net::ConnectionId id, LoginAttempt attempt, bool registration, const std::string& stored,
                     bool matches, const std::string& hash);
    void AcceptLogin(net::ConnectionId id, const LoginAttempt& attempt, const std::string& newHash);
    void RefuseLogin(net::ConnectionId id, const std::string& nickname);
    void CheckLater(net::ConnectionId id, LoginAttempt attempt, GuessLimiter::Clock::duration wait);
    bool Refused(net::ConnectionId id, const std::string& nickname);

    ServerEngine& server_;
    std::shared_ptr<LoopPoster> poster_;
    std::unique_ptr<HostNameLookup> hostNames_;
    std::unordered_map<std::string, std::vector<net::ConnectionId>> waitingForHost_;  // by address
    std::unordered_set<net::ConnectionId> hostUnknown_;
    GuessLimiter guesses_;
    std::unordered_map<net::ConnectionId, PendingConnection> pending_;
};

}  // namespace quorix::server
