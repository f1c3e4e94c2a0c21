#pragma once
// The client's TCP connection to the chat server, plain or encrypted:
// opening and closing, the receive loop that cuts the stream into messages,
// SendCommand, and the keep-alive and idle timers. It knows nothing of what
// messages mean; the bytes inside an encrypted connection are the same.

#include <QObject>
#include <QSslSocket>
#include <QTimer>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/frame.h"

namespace quorix::client {

class ServerConnection : public QObject {
    Q_OBJECT
public:
    explicit ServerConnection(QObject* parent = nullptr);
    ~ServerConnection() override;

    // Length of a "minute" for the keep-alive and idle timers (tests shorten it).
    void SetMinuteMs(int ms) { minuteMs_ = ms; }
    int minuteMs() const { return minuteMs_; }
    // A connect that has not succeeded after this long fails as timed out.
    void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }

    // Closes an open socket, then connects to host:port; `secure` makes the
    // connection encrypted, and connected() waits for the handshake. There
    // is no plain fall-back: a failed handshake is a failed connection.
    void Open(const std::string& host, int port, bool secure = false);
    void Close();
    // True from the moment a connect starts until the socket is closed.
    bool IsOpen() const;
    bool IsConnected() const;
    bool IsEncrypted() const { return socket_.isEncrypted(); }
    // Whether the connection is (or was asked to be) encrypted.
    bool IsSecure() const { return secure_; }
    // Whether a whole message came from the server since the session went
    // up: a session closed without one was most likely refused as a whole.
    bool Answered() const { return answered_; }
    // Of the connection in place: "IPv4" or "IPv6", and "TLS 1.3" style text
    // (empty when plain).
    std::string AddressFamily() const;
    std::string SecureProtocol() const;

    // Frames the message (code byte + payload) and writes it; re-arms the
    // keep-alive timer. False when the socket is not connected or the
    // message is too long for a frame.
    bool SendCommand(std::string_view message);

    // Keep-alive after `pingMinutes` without traffic, idle tick every minute.
    void StartSessionTimers(int pingMinutes);
    void StopSessionTimers();
    // A new keep-alive time for a running session (nothing when none runs).
    void SetKeepAliveMinutes(int pingMinutes);
    void RearmKeepAlive();
    bool keepAliveActive() const { return pingTimer_.isActive(); }
    int keepAliveMs() const;

    // Called for each whole message received, code byte first.
    std::function<void(std::string_view message)> onMessage;
    // Called during the handshake when the system's authorities do not
    // vouch for the server's certificate (or it names another host), with
    // its SHA-256 fingerprint text: true lets the handshake go on, false
    // (and no function) drops the connection without a further error.
    std::function<bool(const std::string& fingerprint)> acceptCertificate;

signals:
    void hostLookup();
    void connecting();
    void connected();
    void disconnected();
    // `code` as SocketErrorCode; 0 with the platform's text for other errors.
    void socketError(int code, const QString& text);
    void keepAliveDue();
    void idleTick();

private:
    void OnReadyRead();
    void OnStateChanged(QAbstractSocket::SocketState state);
    void OnError(QAbstractSocket::SocketError error);
    void OnSslErrors(const QList<QSslError>& errors);
    void OnSessionUp();

    QSslSocket socket_;
    QTimer pingTimer_, idleTimer_, connectTimer_;
    protocol::FrameReader reader_;
    int minuteMs_ = 60000;
    int connectTimeoutMs_ = 30000;
    bool wasConnected_ = false;
    bool dispatching_ = false;
    bool secure_ = false;
    bool refused_ = false;  // the certificate was not accepted: the drop is no error
    bool answered_ = false;
    std::vector<char> readChunk_;  // the receive loop's buffer, kept between reads
    unsigned generation_ = 0;  // bumped on every open/close: stale reads stop
};

}  // namespace quorix::client
