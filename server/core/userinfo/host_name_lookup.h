#pragma once
// Reverse host-name lookups of connection addresses, off the event loop. A
// name server can take seconds, so the lookup runs on a worker; its answer
// (or, after a short time-out, an empty name) comes back on the loop.
// Answers are kept for a while, so a busy address is looked up once, not
// at every connection.

#include "server/core/accounts/background_work.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QTimer;

namespace quorix::server {

class HostNameLookup {
public:
    // Called on the loop with an address and its host name (empty when the
    // lookup failed or timed out).
    using Ready = std::function<void(const std::string& address, const std::string& hostName)>;
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kTimeout{3000};
    static constexpr std::chrono::minutes kKeepAnswer{10};
    static constexpr std::chrono::seconds kKeepFailure{60};

    HostNameLookup(QObject* loop, Ready ready);
    ~HostNameLookup();

    // The host name when it is known now; otherwise a lookup starts (or one
    // already running is joined), `ready` follows and the result is nullopt.
    std::optional<std::string> Lookup(const std::string& address);

    // getnameinfo of a dotted IPv4 or IPv6 address; empty when it has no name.
    static std::string ReverseLookup(const std::string& address);

private:
    struct Known {
        std::string hostName;
        Clock::time_point until;
    };
    struct Running {
        Clock::time_point started;
        bool timedOut = false;
    };
    void OnAnswer(const std::string& address, const std::string& hostName);
    void OnTimer();
    void Remember(const std::string& address, const std::string& hostName, Clock::duration keep);

    Ready ready_;
    std::shared_ptr<LoopPoster> poster_;
    std::unique_ptr<QTimer> timer_;
    std::unordered_map<std::string, Known> known_;
    std::unordered_map<std::string, Running> running_;
};

}  // namespace quorix::server
