#pragma once
// One accepted TCP connection on its own descriptor, driven by the Qt event
// loop. Reads are handed over chunk by chunk exactly as they arrive (the
// telnet rules judge each chunk by its first byte), and the cause of a close
// is kept (a reset by the peer is told apart from an orderly close). With
// an I/O hook (TLS) the chunks are what the hook makes of the reads, and
// what is written waits in the hook's queue until the hook is ready.

#include "server/core/net/io_hook.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace quorix::server {

class RawConnection : public QObject {
public:
    // error: 0 for an orderly close by the peer, else the errno value.
    using DataHandler = std::function<void(std::string_view chunk)>;
    using CloseHandler = std::function<void(int error)>;

    RawConnection(int fd, DataHandler onData, CloseHandler onClosed, QObject* parent = nullptr,
                  std::unique_ptr<net::IoHook> hook = nullptr);
    ~RawConnection() override;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool open() const { return fd_ >= 0; }
    // Ready for the session: always without a hook, after the handshake with one.
    bool ready() const { return !hook_ || hook_->Ready(); }
    // Dotted IPv4 address of the peer (an IPv4-mapped IPv6 address is given
    // in its IPv4 form).
    const std::string& peerAddress() const { return peerAddress_; }

    // Queues bytes; what the socket does not take at once goes out when it
    // becomes writable again.
    void Write(std::string_view bytes);
    // Sends what is queued (as far as the socket takes it) and closes. The
    // close handler is not called for a close made here.
    void Close();

private:
    void OnReadable();
    void OnWritable();
    void Seal();
    void Fail(int error);  // the peer went away

    int fd_ = -1;
    std::string peerAddress_;
    std::string pending_;       // bytes for the socket
    std::unique_ptr<net::IoHook> hook_;
    std::string plainPending_;  // with a hook: bytes it has not taken yet
    DataHandler onData_;
    CloseHandler onClosed_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
};

// Dotted text of a peer address; IPv4-mapped IPv6 addresses in IPv4 form.
std::string PeerAddressOf(int fd);
// The peer's port; 0 when the socket has no peer.
int PeerPortOf(int fd);

}  // namespace quorix::server
