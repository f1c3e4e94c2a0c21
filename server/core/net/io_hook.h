#pragma once
// How the bytes of one connection are carried between the socket and the
// layer above when they are not carried as they are: an encrypting layer,
// for one. The engine moves raw bytes in and out and hands them through the
// hook; the layer above sees the same events and the same bytes as on a
// plain connection, and only once the hook says the connection is ready.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quorix::net {

class IoHook {
public:
    enum class Result { Ok, PeerClosed, Failed };

    virtual ~IoHook() = default;
    // Bytes from the peer. Bytes for the layer above are appended to
    // `plain`; bytes the hook answers with (a handshake) to `wire`.
    virtual Result Receive(std::string_view in, std::string& plain, std::string& wire) = 0;
    // Bytes of the layer above on their way out: their wire form is
    // appended to `wire` and `taken` tells how many were consumed (none
    // while the connection is not ready yet; they wait in the queue).
    virtual Result Seal(std::string_view plain, std::size_t& taken, std::string& wire) = 0;
    // The connection is closed from this side: its farewell bytes, if any.
    virtual void Shutdown(std::string& wire) = 0;
    // The layer above may see the connection (a handshake is complete).
    virtual bool Ready() const = 0;
    // The connection did not become ready in time and is being closed.
    virtual void OnReadyTimeout() {}
};

// Makes the hook of each connection a listener accepts.
class IoHookFactory {
public:
    virtual ~IoHookFactory() = default;
    // The hook of a new connection from `address`; nullptr refuses it (the
    // connection is closed at once).
    virtual std::unique_ptr<IoHook> NewHook(const std::string& address, int port) = 0;
    // How long a new connection may take to become ready.
    virtual std::chrono::milliseconds ReadyTime() const = 0;
};

}  // namespace quorix::net
