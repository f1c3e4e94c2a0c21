// UDP search for chat servers: requests out, answers in.

#include "client/tools/server_finder.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <algorithm>

namespace quorix::client {

namespace {

constexpr std::string_view kAnswerMark = "SERV=";
constexpr int kHighestPort = 65535;

// An IPv4-mapped IPv6 sender comes out as plain dotted IPv4 text; any other address keeps Qt's own
// text form.
std::string Dotted(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4) : address).toString().toStdString();
}

}  // namespace

std::string DirectedBroadcast(std::string_view address) {
    const std::size_t dot = address.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(address.substr(0, dot + 1)) + "255";
}

std::vector<std::string> LocalBroadcastTargets() {
    std::vector<std::string> targets;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
            const std::string target = DirectedBroadcast(entry.ip().toString().toStdString());
            // Two interfaces in the same /24 network give one target.
            if (!target.empty() && std::find(targets.begin(), targets.end(), target) == targets.end())
                targets.push_back(target);
        }
    }
    return targets;
}

std::optional<ServerEntry> ServerFromAnswer(std::string_view sender, std::string_view datagram) {
    if (datagram.find(kAnswerMark) == std::string_view::npos) return std::nullopt;
    ServerEntry server{std::string(sender), {}};
    // The name is read from the sixth byte on, with bytes below 0x20 skipped, so "SERV=Main\r\n"
    // gives "Main".
    for (char c : datagram.substr(kAnswerMark.size()))
        if (static_cast<unsigned char>(c) >= 0x20) server.name += c;
    return server;
}

ServerFinder::ServerFinder(QObject* parent)
    : QObject(parent), receiver_(new QUdpSocket(this)), sender_(new QUdpSocket(this)), targets_(LocalBroadcastTargets) {
    connect(receiver_, &QUdpSocket::readyRead, this, &ServerFinder::OnReadyRead);
}

ServerFinder::~ServerFinder() = default;

bool ServerFinder::Listen(int port) {
    // A repeat call for the port already bound does nothing; any other call closes the current
    // socket first, so even an invalid port leaves nothing listening.
    if (port == port_ && receiver_->state() == QAbstractSocket::BoundState) return true;
    Stop();
    if (port <= 0 || port > kHighestPort) return false;
    // Shared: a server on this machine holds the same port for its requests.
    if (!receiver_->bind(listenAddress_, static_cast<quint16>(port),
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return false;
    port_ = port;
    return true;
}

void ServerFinder::Stop() {
    receiver_->close();
    port_ = 0;
}

int ServerFinder::Search(int port) {
    if (port <= 0 || port > kHighestPort) return 0;
    // Moves the receiver to this port before any request leaves, so early answers are caught.
    Listen(port);
    int sent = 0;
    // Each request's payload is the target address text itself; a target that does not parse as an
    // address is skipped, and only datagrams writeDatagram accepts are counted.
    for (const std::string& target : targets_()) {
        const QHostAddress address(QString::fromStdString(target));
        if (address.isNull()) continue;
        if (sender_->writeDatagram(target.data(), static_cast<qint64>(target.size()), address,
                                   static_cast<quint16>(port)) >= 0)
            ++sent;
    }
    return sent;
}

void ServerFinder::OnReadyRead() {
    while (receiver_->hasPendingDatagrams()) {
        // A datagram longer than kMaxAnswerBytes is cut; an invalid read ends the loop so that it
        // cannot spin.
        const QNetworkDatagram datagram = receiver_->receiveDatagram(kMaxAnswerBytes);
        if (!datagram.isValid()) break;
        const QByteArray data = datagram.data();
        const auto server =
            ServerFromAnswer(Dotted(datagram.senderAddress()), std::string_view(data.constData(), data.size()));
        if (server) emit serverFound(*server);
    }
}

}  // namespace quorix::client
