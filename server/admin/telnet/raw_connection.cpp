/*
 * Wraps a nonblocking socket descriptor in two Qt socket notifiers. Reads go to the data handler
 * one recv at a time. Writes go through the pending_ queue, which the write notifier drains only
 * while it holds bytes. With an I/O hook, outgoing plain text waits in plainPending_ until the
 * hook is ready and is then sealed into pending_; incoming bytes pass through the hook, which may
 * queue bytes of its own. A failed read closes the descriptor and passes the cause to the close
 * handler, while Close sends what it can and shuts down without calling that handler.
 */
#include "server/admin/telnet/raw_connection.h"

#include "server/core/net/address_text.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::server {

std::string PeerAddressOf(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    // Empty text when the socket has no peer.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return std::string();
    return net::AddressText(reinterpret_cast<sockaddr*>(&addr));
}

int PeerPortOf(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&addr)->sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_port);
    return 0;
}

RawConnection::RawConnection(int fd, DataHandler onData, CloseHandler onClosed, QObject* parent,
                             std::unique_ptr<net::IoHook> hook)
    : QObject(parent), fd_(fd), hook_(std::move(hook)), onData_(std::move(onData)), onClosed_(std::move(onClosed)) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    peerAddress_ = PeerAddressOf(fd_);
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    // Enabled only while bytes wait; otherwise a writable socket would keep firing.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { OnWritable(); });
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

void RawConnection::Write(std::string_view bytes) {
    if (fd_ < 0) return;
    if (hook_) {
        plainPending_.append(bytes);
        // Held back until the hook is ready; Seal is tried again after each read.
        Seal();
        return;
    }
    pending_.append(bytes);
    OnWritable();
}

void RawConnection::Seal() {
    if (!hook_ || plainPending_.empty() || !hook_->Ready()) return;
    std::size_t taken = 0;
    // taken tells how much plain text the hook consumed, and the rest stays queued for the next
    // try. The sealed bytes are appended to pending_.
    if (hook_->Seal(plainPending_, taken, pending_) != net::IoHook::Result::Ok) {
        plainPending_.clear();
        return;  // the read side reports the broken connection
    }
    plainPending_.erase(0, taken);
    OnWritable();
}

void RawConnection::OnWritable() {
    while (!pending_.empty()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. After a partial send, the rest
        // stays at the front of the queue.
        ssize_t n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The socket is full, so the rest waits for the write notifier.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        pending_.clear();  // the peer is gone; the read side reports it
        break;
    }
    writeNotifier_->setEnabled(!pending_.empty());
}

void RawConnection::OnReadable() {
    char buffer[4096];
    ssize_t n;
    do {
        // One recv per notification, at most 4096 bytes, so each chunk handed on is exactly one
        // read.
        n = ::recv(fd_, buffer, sizeof buffer, 0);
    } while (n < 0 && errno == EINTR);
    if (n > 0 && !hook_) {
        onData_(std::string_view(buffer, static_cast<std::size_t>(n)));
        return;
    }
    if (n > 0) {
        std::string plain;
        const net::IoHook::Result result =
            hook_->Receive(std::string_view(buffer, static_cast<std::size_t>(n)), plain, pending_);
        // The hook may have queued bytes for the peer even on a failed read, so they are sent
        // before any failure is handled.
        OnWritable();
        if (result != net::IoHook::Result::Ok) return Fail(result == net::IoHook::Result::PeerClosed ? 0 : EPROTO);
        // A handshake that has just finished makes the hook ready, so text queued earlier by Write
        // can now be sealed.
        Seal();
        if (!plain.empty()) onData_(plain);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // n == 0 is an orderly close and is reported as error 0.
    Fail(n == 0 ? 0 : errno);
}

void RawConnection::Fail(int error) {
    readNotifier_->setEnabled(false);
    writeNotifier_->setEnabled(false);
    ::close(fd_);
    // With fd_ at -1, Write, Close and the destructor do nothing more.
    fd_ = -1;
    pending_.clear();
    plainPending_.clear();
    onClosed_(error);
}

void RawConnection::Close() {
    if (fd_ < 0) return;
    if (hook_) {
        Seal();
        // Shutdown appends the hook's closing bytes to pending_.
        hook_->Shutdown(pending_);
    }
    // There is one attempt to send; whatever the socket does not take is dropped when pending_ is
    // cleared below.
    OnWritable();
    readNotifier_->setEnabled(false);
    writeNotifier_->setEnabled(false);
    // Unread input would make the close a reset, which can throw away the
    // last answer still on its way to the peer.
    char discard[4096];
    while (::recv(fd_, discard, sizeof discard, MSG_DONTWAIT) > 0) {
    }
    ::shutdown(fd_, SHUT_WR);
    ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

}  // namespace quorix::server
