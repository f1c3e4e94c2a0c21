// The epoll backend: the Qt loop watches the epoll descriptor; a pass takes
// the ready sockets and reads or writes each with its own system call.

#include "server/core/net/connection.h"
#include "server/core/net/socket_backend.h"

#include <cerrno>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::net {

namespace {

// Tags of the listeners count down from the top; connection ids
// (generation in the high half, starting at 1) stay far below.
constexpr uint64_t kListenerTag = ~uint64_t{0};
constexpr uint64_t kMostListeners = 64;
bool IsListenerTag(uint64_t tag) { return tag > kListenerTag - kMostListeners; }
constexpr std::size_t kReadChunk = 256 * 1024;
constexpr int kEventsPerWait = 256;

class EpollBackend : public SocketBackend {
public:
    explicit EpollBackend(BackendSink& sink)
        : sink_(sink), epollFd_(epoll_create1(EPOLL_CLOEXEC)), readBuffer_(kReadChunk, '\0') {}
    ~EpollBackend() override {
        if (epollFd_ >= 0) ::close(epollFd_);
    }

    const char* Name() const override { return "epoll"; }
    int Descriptor() const override { return epollFd_; }

    void WatchListener(int fd, uint32_t index, bool watch) override {
        if (!watch) {
            epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kListenerTag - index;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
    }

    void Opened(Connection& c) override {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = c.Id();
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, c.fd, &ev);
    }

    void ReadingChanged(Connection& c) override { UpdateInterest(c); }

    void Write(Connection& c) override {
        while (c.RawQueued() > 0) {
            iovec pieces[kSendPieces];
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = c.GatherRaw(pieces, kSendPieces);
            ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
            if (n > 0) {
                c.ConsumeRaw(static_cast<std::size_t>(n));
                sink_.Wrote(c, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n < 0 && errno == EINTR) continue;
            sink_.SendFailed(c, n < 0 ? errno : 0);
            return;
        }
        bool want = c.RawQueued() > 0;
        if (want != c.wantWrite) {
            c.wantWrite = want;
            UpdateInterest(c);
        }
    }

    bool Submit() override { return false; }  // every write left at once

    bool Poll() override {
        epoll_event events[kEventsPerWait];
        int n = epoll_wait(epollFd_, events, kEventsPerWait, 0);
        for (int i = 0; i < n; ++i) {
            if (IsListenerTag(events[i].data.u64)) {
                sink_.ListenerReady(static_cast<uint32_t>(kListenerTag - events[i].data.u64));
                continue;
            }
            // An event of a connection closed earlier in this batch must
            // not reach a newer one in the same slot.
            const ConnectionId id = events[i].data.u64;
            Connection* c = sink_.Slot(static_cast<uint32_t>(id));
            if (!c || !c->open || c->Id() != id) continue;
            if (events[i].events & EPOLLOUT) Write(*c);
            if (c->open && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) Read(*c);
        }
        // A full batch may leave more behind: worth another round.
        return n == kEventsPerWait;
    }

    bool Release(Connection& c) override {
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        return true;
    }

private:
    void UpdateInterest(Connection& c) {
        epoll_event ev{};
        ev.events = (c.readPaused ? 0u : EPOLLIN) | (c.wantWrite ? EPOLLOUT : 0u);
        ev.data.u64 = c.Id();
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &ev);
    }

    void Read(Connection& c) {
        ssize_t n = ::recv(c.fd, readBuffer_.data(), readBuffer_.size(), 0);
        if (n > 0) {
            sink_.Received(c, readBuffer_.data(), static_cast<std::size_t>(n));
        } else if (n == 0) {
            sink_.ReadEnded(c, 0);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            sink_.ReadEnded(c, errno);
        }
    }

    BackendSink& sink_;
    int epollFd_;
    std::string readBuffer_;
};

}  // namespace

std::unique_ptr<SocketBackend> MakeEpollBackend(BackendSink& sink) { return std::make_unique<EpollBackend>(sink); }

}  // namespace quorix::net
