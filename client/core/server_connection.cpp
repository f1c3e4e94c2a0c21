#include "client/core/server_connection.h"

#include "client/core/server_trust.h"
#include "client/core/socket_errors.h"

#include <QCryptographicHash>
#include <QSslCipher>
#include <QSslConfiguration>

#include <vector>

namespace quorix::client {

namespace {
// Received bytes the socket holds for the client: past this the kernel's
// buffers fill and TCP makes a fast server wait for a slow client.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr std::size_t kReadChunkBytes = 64 * 1024;
}  // namespace

ServerConnection::ServerConnection(QObject* parent) : QObject(parent) {
    socket_.setReadBufferSize(kReadBufferBytes);
    pingTimer_.setSingleShot(false);
    idleTimer_.setSingleShot(false);
    connectTimer_.setSingleShot(true);
    connect(&socket_, &QSslSocket::readyRead, this, &ServerConnection::OnReadyRead);
    connect(&socket_, &QSslSocket::stateChanged, this, &ServerConnection::OnStateChanged);
    connect(&socket_, &QSslSocket::errorOccurred, this, &ServerConnection::OnError);
    connect(&socket_, &QSslSocket::sslErrors, this, &ServerConnection::OnSslErrors);
    // A plain session is up when TCP connects, an encrypted one after the
    // handshake.
    connect(&socket_, &QSslSocket::connected, this, [this] {
        if (!secure_) OnSessionUp();
    });
    connect(&socket_, &QSslSocket::encrypted, this, &ServerConnection::OnSessionUp);
    connect(&socket_, &QSslSocket::disconnected, this, [this] {
        // A handshake that failed never made a session to lose.
        if (!wasConnected_) return;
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

void ServerConnection::OnSessionUp() {
    connectTimer_.stop();
    wasConnected_ = true;
    answered_ = false;
    reader_.Clear();
    emit connected();
}

void ServerConnection::Open(const std::string& host, int port, bool secure) {
    Close();
    ++generation_;
    if (!dispatching_) reader_.Clear();
    wasConnected_ = false;
    refused_ = false;
    secure_ = secure;
    if (secure && !QSslSocket::supportsSsl()) {
        emit socketError(0, QStringLiteral("encrypted connections are not available on this system"));
        return;
    }
    connectTimer_.start(connectTimeoutMs_);
    const QString name = QString::fromStdString(host);
    if (secure) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        socket_.setSslConfiguration(config);
        socket_.connectToHostEncrypted(name, static_cast<quint16>(port));
    } else {
        socket_.connectToHost(name, static_cast<quint16>(port));
    }
}

void ServerConnection::OnSslErrors(const QList<QSslError>&) {
    const QByteArray digest = socket_.peerCertificate().digest(QCryptographicHash::Sha256);
    const std::string fingerprint = FingerprintText(std::string_view(digest.constData(), static_cast<std::size_t>(digest.size())));
    if (!digest.isEmpty() && acceptCertificate && acceptCertificate(fingerprint)) {
        socket_.ignoreSslErrors();
        return;
    }
    // Not ignoring the errors makes the socket drop the handshake; that
    // drop is the refusal the caller already reported.
    refused_ = true;
    connectTimer_.stop();
}

std::string ServerConnection::AddressFamily() const {
    return socket_.peerAddress().protocol() == QAbstractSocket::IPv6Protocol ? "IPv6" : "IPv4";
}

std::string ServerConnection::SecureProtocol() const {
    if (!socket_.isEncrypted()) return {};
    switch (socket_.sessionProtocol()) {
        case QSsl::TlsV1_2: return "TLS 1.2";
        case QSsl::TlsV1_3: return "TLS 1.3";
        default: return socket_.sessionCipher().protocolString().toStdString();
    }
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
    // A chunk at a time, each cut into messages before the next is read:
    // what waits is in the socket's bounded buffer or with the sender.
    std::vector<char>& chunk = readChunk_;
    chunk.resize(kReadChunkBytes);
    const unsigned generation = generation_;
    while (generation == generation_ && socket_.bytesAvailable() > 0) {
        const qint64 got = socket_.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got <= 0) break;
        reader_.Append(chunk.data(), static_cast<std::size_t>(got));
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
            answered_ = true;
            dispatching_ = true;
            if (onMessage) onMessage(message);
            dispatching_ = false;
            if (generation != generation_) {  // closed or reopened meanwhile
                reader_.Clear();
                break;
            }
        }
    }
}

void ServerConnection::OnStateChanged(QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::HostLookupState) emit hostLookup();
    else if (state == QAbstractSocket::ConnectingState) emit connecting();
}

void ServerConnection::OnError(QAbstractSocket::SocketError error) {
    if (refused_) return;
    // The peer closing a session is the disconnect event, not an error;
    // closing during the handshake is.
    if (error == QAbstractSocket::RemoteHostClosedError && (wasConnected_ || !secure_)) return;
    connectTimer_.stop();
    // A handshake that failed without a certificate to judge: the port
    // most likely serves plain connections.
    const bool handshakeFailed = error == QAbstractSocket::SslHandshakeFailedError ||
                                 error == QAbstractSocket::RemoteHostClosedError ||
                                 error == QAbstractSocket::SslInternalError;
    if (secure_ && !wasConnected_ && handshakeFailed && socket_.peerCertificate().isNull()) {
        emit socketError(kNoSecureAnswer, socket_.errorString());
        return;
    }
    const int code = SocketErrorCode(error, wasConnected_);
    emit socketError(code, socket_.errorString());
}

}  // namespace quorix::client
