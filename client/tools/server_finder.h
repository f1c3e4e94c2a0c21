#pragma once
// Finding chat servers on the local network: one request datagram to the
// directed broadcast address of each local IPv4 network on the chat port;
// every server answers "SERV=" + its name to our address on that port.
// Where the requests go is a seam (`SetTargets`) so that trials and tests
// reach only loopback addresses.

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/settings/server_entry.h"

class QUdpSocket;

namespace quorix::client {

// Longest answer read; a longer datagram is cut (a name is a short text).
inline constexpr int kMaxAnswerBytes = 512;

// "a.b.c.d" -> "a.b.c.255": characters are dropped from the end until the
// text ends in ".", then "255" is appended (a /24 network). Empty when the
// text holds no ".".
std::string DirectedBroadcast(std::string_view address);
// The directed broadcast address of each up, non-loopback IPv4 network of
// this machine, each once, in interface order.
std::vector<std::string> LocalBroadcastTargets();
// The server an answer names: any datagram holding "SERV=" counts, and the
// name is its text without the first five characters (control characters
// dropped, so that the name fits a settings line). nullopt for other data.
std::optional<ServerEntry> ServerFromAnswer(std::string_view sender, std::string_view datagram);

class ServerFinder : public QObject {
    Q_OBJECT
public:
    using Targets = std::function<std::vector<std::string>()>;
    explicit ServerFinder(QObject* parent = nullptr);
    ~ServerFinder() override;

    // Where Search sends (default: LocalBroadcastTargets).
    void SetTargets(Targets targets) { targets_ = std::move(targets); }
    // The address the receiver binds (default: every IPv4 address).
    void SetListenAddress(const QHostAddress& address) { listenAddress_ = address; }

    // Opens the receiver on `port` (shared with a server on this machine);
    // false when the port cannot be bound. Listening again moves it.
    bool Listen(int port);
    void Stop();
    int listeningPort() const { return port_; }
    // One request to every target on `port`; the receiver follows the port.
    // Returns the number of requests sent (0 for port 0).
    int Search(int port);

signals:
    // An answer (already filtered by ServerFromAnswer).
    void serverFound(const quorix::client::ServerEntry& server);

private:
    void OnReadyRead();

    QUdpSocket* receiver_;
    QUdpSocket* sender_;
    Targets targets_;
    QHostAddress listenAddress_{QHostAddress::AnyIPv4};
    int port_ = 0;
};

}  // namespace quorix::client
