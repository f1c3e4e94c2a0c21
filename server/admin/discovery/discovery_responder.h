#pragma once
// Server side of the discovery over UDP: every datagram arriving on the chat
// port is answered with "SERV=" + server name, sent to the sender's address
// on the chat port. Works whether or not the chat service runs. Datagrams
// that are themselves answers are not answered.

#include "server/admin/discovery/rate_limiter.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QUdpSocket;

namespace quorix::server {

class ServerEngine;

class DiscoveryResponder : public QObject {
public:
    // Answers at most 5 requests per second per address (bursts of 5), and
    // 100 per second in all; the first dropped request of a burst is logged.
    static constexpr double kAnswersPerSecond = 5;
    static constexpr double kBurst = 5;
    static constexpr double kAllAnswersPerSecond = 100;

    explicit DiscoveryResponder(ServerEngine& server, QObject* parent = nullptr);
    ~DiscoveryResponder() override;

    // Binds the chat port of the settings on every local IPv4 address.
    // False (and a log line) when the port cannot be bound.
    bool Configure();
    uint16_t boundPort() const { return port_; }

    // Milliseconds clock of the rate limit (tests give their own).
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

private:
    void OnReadyRead();

    ServerEngine& server_;
    QUdpSocket* receiver_ = nullptr;
    QUdpSocket* sender_ = nullptr;
    uint16_t port_ = 0;
    RateLimiter limiter_{kAnswersPerSecond, kBurst, kAllAnswersPerSecond};
    std::function<int64_t()> clock_;
};

}  // namespace quorix::server
