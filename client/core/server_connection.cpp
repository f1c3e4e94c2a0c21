#include "client/core/server_connection.h"

#include "client/core/socket_errors.h"

namespace quorix::client {

ServerConnection::ServerConnection(QObject* parent) : QObject(parent) {
    pingTimer_.setSingleShot(false);
    idleTimer_.setSingleShot(false);
    connectTimer_.setSingleShot(true);
    connect(&socket_, &QTcpSocket::readyRead, this, &ServerConnection::OnReadyRead);
    connect(&socket_, &QTcpSocket::stateChanged, this, &ServerConnection::OnStateChanged);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &ServerConnection::OnError);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        connectTimer_.stop();
        wasConnected_ = true;
        reader_.Clear();
        emit connected();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        wasConnected_ = false;
        emit disconnected();
    });
    connect(&pingTimer_, &QTimer::timeout, this, &ServerConnection::keepAliveDue);
    connect(&idleTimer_, &QTimer::timeout, this, &ServerConnection::idleTick);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        ++generation_;
        socket_.abort();
        emit socketError(kWsaTimedOut, QStringLiteral("connection timed out"));
    });
}

ServerConnection::~ServerConnection() {
    // The socket reports its own closing while our members are already
    // going; nobody listens any more.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    onMessage = nullptr;
}

void ServerConnection::Open(const std::string& host, int port) {
    Close();
    ++generation_;
    if (!dispatching_) reader_.Clear();
    wasConnected_ = false;
    connectTimer_.start(connectTimeoutMs_);
    socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

void ServerConnection::Close() {
    ++generation_;
    connectTimer_.stop();
    // What was sent just before closing (the leave of every open channel
    // when the program ends) goes out first; aborting drops the queue.
    if (socket_.state() == QAbstractSocket::ConnectedState && socket_.bytesToWrite() > 0) socket_.flush();
    if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
    // While a message is being handled its bytes must stay; the read loop
    // drops the rest when it sees the new generation.
    if (!dispatching_) reader_.Clear();
}

bool ServerConnection::IsOpen() const { return socket_.state() != QAbstractSocket::UnconnectedState; }

bool ServerConnection::IsConnected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

bool ServerConnection::SendCommand(std::string_view message) {
    if (!IsConnected()) return false;
    std::string frame;
    if (!protocol::AppendFrame(frame, message)) return false;
    socket_.write(frame.data(), static_cast<qint64>(frame.size()));
    RearmKeepAlive();
    return true;
}

void ServerConnection::StartSessionTimers(int pingMinutes) {
    const long long interval = static_cast<long long>(pingMinutes < 1 ? 1 : pingMinutes) * minuteMs_;
    pingTimer_.setInterval(static_cast<int>(std::min<long long>(interval, INT32_MAX)));
    pingTimer_.start();
    idleTimer_.start(minuteMs_);
}

void ServerConnection::SetKeepAliveMinutes(int pingMinutes) {
    if (!pingTimer_.isActive()) return;
    const long long interval = static_cast<long long>(pingMinutes < 1 ? 1 : pingMinutes) * minuteMs_;
    pingTimer_.setInterval(static_cast<int>(std::min<long long>(interval, INT32_MAX)));
}

int ServerConnection::keepAliveMs() const { return pingTimer_.interval(); }

void ServerConnection::StopSessionTimers() {
    pingTimer_.stop();
    idleTimer_.stop();
}

void ServerConnection::RearmKeepAlive() {
    if (pingTimer_.isActive()) pingTimer_.start();  // restart the wait
}

void ServerConnection::OnReadyRead() {
    const QByteArray bytes = socket_.readAll();
    reader_.Append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const unsigned generation = generation_;
    std::string_view message;
    for (;;) {
        const auto status = reader_.Next(message);
        if (status == protocol::FrameReader::Status::NeedMore) break;
        if (status == protocol::FrameReader::Status::Unparseable) {
            // A stream that lost its framing cannot be resynchronised.
            reader_.Clear();
            break;
        }
        RearmKeepAlive();
        dispatching_ = true;
        if (onMessage) onMessage(message);
        dispatching_ = false;
        if (generation != generation_) {  // closed or reopened meanwhile
            reader_.Clear();
            break;
        }
    }
}

void ServerConnection::OnStateChanged(QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::HostLookupState) emit hostLookup();
    else if (state == QAbstractSocket::ConnectingState) emit connecting();
}

void ServerConnection::OnError(QAbstractSocket::SocketError error) {
    // The peer closing is the disconnect event, not an error.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    connectTimer_.stop();
    const int code = SocketErrorCode(error, wasConnected_);
    emit socketError(code, socket_.errorString());
}

}  // namespace quorix::client
