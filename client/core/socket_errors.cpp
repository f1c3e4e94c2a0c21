#include "client/core/socket_errors.h"

namespace quorix::client {

int SocketErrorCode(QAbstractSocket::SocketError error, bool wasConnected) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError: return kWsaConnRefused;
        case QAbstractSocket::SocketTimeoutError: return kWsaTimedOut;
        // A name that cannot be resolved is as unreachable as a host
        // without route: both are retried.
        case QAbstractSocket::HostNotFoundError: return kWsaHostUnreach;
        case QAbstractSocket::NetworkError: return wasConnected ? kWsaConnAborted : kWsaHostUnreach;
        default: return 0;
    }
}

int SocketErrorNumber(int code) {
    switch (code) {
        case kWsaConnAborted: return 9;
        case kWsaConnReset: return 10;
        case kWsaTimedOut: return 8;
        case kWsaConnRefused: return 7;
        case kWsaHostUnreach: return 6;
        default: return 0;
    }
}

bool SocketErrorDropsSession(int code) { return code == kWsaConnAborted || code == kWsaConnReset; }

}  // namespace quorix::client
