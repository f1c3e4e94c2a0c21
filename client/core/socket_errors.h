#pragma once
// Socket errors the client reports itself: the Windows socket error codes
// its texts are numbered by, the client error number shown for each, and how a
// Qt socket error maps onto them.

#include <QAbstractSocket>

namespace quorix::client {

inline constexpr int kWsaConnAborted = 10053;
inline constexpr int kWsaConnReset = 10054;
inline constexpr int kWsaTimedOut = 10060;
inline constexpr int kWsaConnRefused = 10061;
inline constexpr int kWsaHostUnreach = 10065;
// Not a socket code: the secure handshake failed before any certificate
// was shown, as when the port does not speak TLS at all.
inline constexpr int kNoSecureAnswer = -1;

// 0 for an error the client leaves to the socket layer's own report.
// `wasConnected`: the error came on an established connection.
int SocketErrorCode(QAbstractSocket::SocketError error, bool wasConnected);

// The client error number (6..10) of a code above; 0 for any other.
int SocketErrorNumber(int code);

// Errors after which the connection is gone for good (abort, reset): the
// channel windows close. The others (time-out, refused, unreachable) are
// retried by the reconnect timer.
bool SocketErrorDropsSession(int code);

}  // namespace quorix::client
