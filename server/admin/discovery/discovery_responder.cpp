/*
 * Answers discovery datagrams on the chat port. Configure binds the receiving socket, and each
 * readyRead runs OnReadyRead, which drains every pending datagram: it skips answers, asks the rate
 * limiter about the sender's address at the clock's time, and sends "SERV=" plus the server name
 * from a second socket. Configure has to succeed before requests can arrive; until then port_
 * stays 0.
 */
#include "server/admin/discovery/discovery_responder.h"

#include "server/core/server_engine.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace quorix::server {

namespace {

constexpr const char* kAnswerPrefix = "SERV=";

// An IPv4 address given in IPv6-mapped form comes out as the plain dotted address, so one client
// always gets the same rate-limit bucket whichever form the socket reports.
std::string DottedAddress(const QHostAddress& address) {
    bool isV4 = false;
    quint32 v4 = address.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4) : address).toString().toStdString();
}

// A single timer, started on the first call and shared by every responder. Its elapsed
// milliseconds only grow, so changing the wall clock cannot refill or drain any bucket.
int64_t MonotonicMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

}  // namespace

DiscoveryResponder::DiscoveryResponder(ServerEngine& server, QObject* parent)
    : QObject(parent), server_(server), clock_(MonotonicMs) {
    receiver_ = new QUdpSocket(this);
    sender_ = new QUdpSocket(this);
    connect(receiver_, &QUdpSocket::readyRead, this, [this] { OnReadyRead(); });
}

DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::Configure() {
    // Closing first lets Configure run again after the port setting changes. A failed call leaves
    // nothing bound and boundPort() at 0.
    receiver_->close();
    port_ = 0;
    const int port = server_.settings().port;
    if (port <= 0 || port > 65535) return false;
    // Shared, so a client on this machine can listen on the same port.
    if (!receiver_->bind(QHostAddress::AnyIPv4, static_cast<quint16>(port),
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        server_.protocol("Cannot open UDP port " + std::to_string(port) + " for server search requests: " +
                         receiver_->errorString().toStdString());
        return false;
    }
    port_ = static_cast<uint16_t>(port);
    return true;
}

void DiscoveryResponder::OnReadyRead() {
    while (receiver_->hasPendingDatagrams()) {
        // At most 512 bytes of each datagram are read.
        QNetworkDatagram request = receiver_->receiveDatagram(512);
        if (!request.isValid()) break;
        // An answer (ours to a client on this machine, or another server's)
        // is not a request: answering it would start a loop between servers.
        if (request.data().contains(kAnswerPrefix)) continue;
        const std::string ip = DottedAddress(request.senderAddress());
        // DroppedFirst gives one log line per run of drops from an address, and Dropped stays
        // silent, so a flood of requests does not also flood the log.
        switch (limiter_.Allow(ip, clock_())) {
            case RateLimiter::Verdict::Allowed:
                break;
            case RateLimiter::Verdict::DroppedFirst:
                server_.protocol("Too many UDP find requests from client with IP " + ip +
                                 "; further requests are not answered for a while");
                continue;
            case RateLimiter::Verdict::Dropped:
                continue;
        }
        server_.protocol("Get UDP find request from client with IP " + ip);
        const std::string answer = kAnswerPrefix + server_.settings().name;
        // The answer goes to the sender's address but on the bound chat port, not on the sender's
        // source port.
        sender_->writeDatagram(answer.data(), static_cast<qint64>(answer.size()), request.senderAddress(), port_);
        server_.protocol("Send server IP address to client with IP " + ip);
    }
}

}  // namespace quorix::server
