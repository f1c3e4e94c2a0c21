#include "server/core/net/socket_engine.h"

#include "server/core/abuse_limits.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::net {

namespace {
constexpr uint64_t kListenerTag = ~uint64_t{0};
constexpr std::size_t kReadChunk = 256 * 1024;
constexpr int kEventsPerWait = 256;
constexpr std::size_t kCompactOver = 64 * 1024;
// A queue that once held a burst (say the member lists of a big channel)
// gives its memory back when drained, so thousands of idle connections stay
// small; everyday traffic fits below this and keeps its buffer.
constexpr std::size_t kKeepQueueCapacity = 16 * 1024;

ConnectionId MakeId(uint32_t slot, uint32_t generation) {
    return (uint64_t{generation} << 32) | slot;
}
}  // namespace

// A reserved place in a queue and the bytes queued behind it.
struct HeldPlace {
    uint64_t place = 0;
    bool filled = false;
    std::string bytes;   // the fill, once there
    std::string behind;  // queued after the place
};

struct SocketEngine::Connection {
    int fd = -1;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool open = false;
    bool dirty = false;
    bool closing = false;
    bool wantWrite = false;
    bool readPaused = false;
    CloseReason closeReason = CloseReason::LocalClose;
    int closeError = 0;  // errno of the failed send behind an Error close
    std::string out;
    std::size_t outStart = 0;
    uint64_t queuedTotal = 0;  // bytes ever queued, and ever written
    uint64_t sentTotal = 0;
    std::vector<HeldPlace> held;  // places not yet released to `out`, in queue order
    std::size_t heldBytes = 0;
    uint64_t lastPlace = 0;

    ConnectionId Id() const { return MakeId(slot, generation); }
    std::size_t Writable() const { return out.size() - outStart; }
    std::size_t Queued() const { return Writable() + heldBytes; }
};

SocketEngine::SocketEngine(SocketEvents& events, QObject* parent)
    : QObject(parent), events_(events), readBuffer_(kReadChunk, '\0') {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    notifier_ = new QSocketNotifier(epollFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnEpollReady(); });
    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(0);
    connect(flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
    acceptTimer_ = new QTimer(this);
    acceptTimer_->setSingleShot(true);
    connect(acceptTimer_, &QTimer::timeout, this, [this] {
        if (listenFd_ < 0) return;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kListenerTag;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev);
        AcceptAll();
        Flush();
    });
    reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

SocketEngine::~SocketEngine() {
    for (auto& c : slots_)
        if (c && c->open) ::close(c->fd);
    if (listenFd_ >= 0) ::close(listenFd_);
    if (reserveFd_ >= 0) ::close(reserveFd_);
    delete notifier_;
    notifier_ = nullptr;
    if (epollFd_ >= 0) ::close(epollFd_);
}

bool SocketEngine::Listen(uint16_t port, std::string& error) {
    if (listenFd_ >= 0) return true;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, 4096) < 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenerTag;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
    listenFd_ = fd;
    // Port 0 lets the system choose; report the port really bound.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    listenPort_ = ntohs(addr.sin_port);
    return true;
}

void SocketEngine::CloseAll() {
    if (listenFd_ >= 0) {
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
        ::close(listenFd_);
        listenFd_ = -1;
        listenPort_ = 0;
    }
    acceptTimer_->stop();
    acceptFailing_ = false;
    for (auto& c : slots_)
        if (c && c->open) Finish(*c, CloseReason::ListenerClosed, 0);
    dirty_.clear();
    closing_.clear();
}

SocketEngine::Connection* SocketEngine::Find(ConnectionId id) const {
    uint32_t slot = static_cast<uint32_t>(id);
    if (slot >= slots_.size()) return nullptr;
    Connection* c = slots_[slot].get();
    if (!c || !c->open || c->generation != static_cast<uint32_t>(id >> 32)) return nullptr;
    return c;
}

bool SocketEngine::IsOpen(ConnectionId id) const {
    Connection* c = Find(id);
    return c && !c->closing;
}

std::size_t SocketEngine::QueuedBytes(ConnectionId id) const {
    Connection* c = Find(id);
    return c ? c->Queued() : 0;
}

void SocketEngine::PauseReading(ConnectionId id, bool paused) {
    Connection* c = Find(id);
    if (!c || c->readPaused == paused) return;
    c->readPaused = paused;
    UpdateInterest(*c);
}

void SocketEngine::UpdateInterest(Connection& c) {
    epoll_event ev{};
    ev.events = (c.readPaused ? 0u : EPOLLIN) | (c.wantWrite ? EPOLLOUT : 0u);
    ev.data.u64 = c.Id();
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &ev);
}

uint64_t SocketEngine::QueueEnd(ConnectionId id) const {
    Connection* c = Find(id);
    return c ? c->queuedTotal + c->heldBytes : 0;
}

bool SocketEngine::Delivered(ConnectionId id, uint64_t mark) const {
    Connection* c = Find(id);
    return !c || c->sentTotal >= mark;
}

bool SocketEngine::Send(ConnectionId id, std::string_view bytes) { return Send(id, bytes, {}); }

bool SocketEngine::Send(ConnectionId id, std::string_view header, std::string_view body) {
    Connection* c = Find(id);
    if (!c || c->closing) return false;
    if (c->Queued() + header.size() + body.size() > sendLimit_) {
        c->closeReason = CloseReason::SendOverflow;
        c->closing = true;
        closing_.push_back(c->slot);
        ScheduleFlush();
        return false;
    }
    if (!c->held.empty()) {
        c->held.back().behind.append(header);
        c->held.back().behind.append(body);
        c->heldBytes += header.size() + body.size();
        return true;
    }
    c->out.append(header);
    c->out.append(body);
    c->queuedTotal += header.size() + body.size();
    if (!c->dirty) {
        c->dirty = true;
        dirty_.push_back(c->slot);
        ScheduleFlush();
    }
    return true;
}

uint64_t SocketEngine::Reserve(ConnectionId id) {
    Connection* c = Find(id);
    if (!c || c->closing) return 0;
    c->held.emplace_back().place = ++c->lastPlace;
    return c->held.back().place;
}

void SocketEngine::Fill(ConnectionId id, uint64_t place, std::string_view bytes) {
    Connection* c = Find(id);
    if (!c) return;
    for (HeldPlace& h : c->held) {
        if (h.place != place || h.filled) continue;
        h.filled = true;
        h.bytes.assign(bytes);
        c->heldBytes += bytes.size();
        break;
    }
    Release(*c);
}

// Moves the filled places at the front of the queue, and what waited behind
// them, to the bytes that may be written.
void SocketEngine::Release(Connection& c) {
    bool moved = false;
    while (!c.held.empty() && c.held.front().filled) {
        HeldPlace& h = c.held.front();
        for (std::string* part : {&h.bytes, &h.behind}) {
            c.out.append(*part);
            c.queuedTotal += part->size();
            c.heldBytes -= part->size();
            moved = moved || !part->empty();
        }
        c.held.erase(c.held.begin());
    }
    if (moved && !c.dirty) {
        c.dirty = true;
        dirty_.push_back(c.slot);
        ScheduleFlush();
    }
}

void SocketEngine::Close(ConnectionId id) {
    Connection* c = Find(id);
    if (!c || c->closing) return;
    c->closing = true;
    c->closeReason = CloseReason::LocalClose;
    closing_.push_back(c->slot);
    ScheduleFlush();
}

void SocketEngine::ScheduleFlush() {
    if (!inPass_ && !flushTimer_->isActive()) flushTimer_->start();
}

void SocketEngine::OnEpollReady() {
    inPass_ = true;
    epoll_event events[kEventsPerWait];
    for (int round = 0; round < 4; ++round) {
        int n = epoll_wait(epollFd_, events, kEventsPerWait, 0);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == kListenerTag) {
                AcceptAll();
                continue;
            }
            Connection* c = Find(events[i].data.u64);
            if (!c) continue;
            if (events[i].events & EPOLLOUT) WriteOut(*c);
            if (c->open && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) ReadFrom(*c);
        }
        if (n < kEventsPerWait) break;
    }
    inPass_ = false;
    Flush();
}

void SocketEngine::AcceptAll() {
    for (;;) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                // The waiting connection would keep the listener ready and
                // the loop spinning: refuse it with the reserve descriptor,
                // or, without one, leave the listener alone for a while.
                if (!acceptFailing_) {
                    acceptFailing_ = true;
                    events_.OnAcceptFailed(error);
                }
                if (RefuseOneWithReserve()) continue;
                PauseAccepting();
            }
            return;  // EAGAIN, or a transient error; the next readiness retries
        }
        if (acceptFailing_) {
            acceptFailing_ = false;
            events_.OnAcceptResumed();
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

        uint32_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back(std::make_unique<Connection>());
            slots_.back()->slot = slot;
            slots_.back()->generation = 1;
        }
        Connection& c = *slots_[slot];
        c.fd = fd;
        c.open = true;
        c.dirty = c.closing = c.wantWrite = c.readPaused = false;
        c.out.clear();
        c.outStart = 0;
        c.queuedTotal = c.sentTotal = 0;
        c.held.clear();
        c.heldBytes = 0;
        ++openCount_;

        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = c.Id();
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);

        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        events_.OnAccepted(c.Id(), text, ntohs(addr.sin_port));
    }
}

bool SocketEngine::RefuseOneWithReserve() {
    if (reserveFd_ < 0) return false;
    ::close(reserveFd_);
    reserveFd_ = -1;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) ::close(fd);
    reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return fd >= 0;
}

void SocketEngine::PauseAccepting() {
    if (listenFd_ < 0 || acceptTimer_->isActive()) return;
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
    acceptTimer_->start(static_cast<int>(server::limits::kAcceptPause.count()));
}

void SocketEngine::ReadFrom(Connection& c) {
    if (c.closing) {
        // Drain and ignore: the connection is on its way out.
        ::recv(c.fd, readBuffer_.data(), readBuffer_.size(), 0);
        return;
    }
    ssize_t n = ::recv(c.fd, readBuffer_.data(), readBuffer_.size(), 0);
    if (n > 0) {
        events_.OnData(c.Id(), readBuffer_.data(), static_cast<std::size_t>(n));
        return;
    }
    if (n == 0) {
        Finish(c, CloseReason::PeerClosed, 0);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Finish(c, CloseReason::Error, errno);
    }
}

void SocketEngine::WriteOut(Connection& c) {
    while (c.Writable() > 0) {
        ssize_t n = ::send(c.fd, c.out.data() + c.outStart, c.Writable(), MSG_NOSIGNAL);
        if (n > 0) {
            c.outStart += static_cast<std::size_t>(n);
            c.sentTotal += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        c.closeError = n < 0 ? errno : 0;
        c.out.clear();
        c.outStart = 0;
        if (!c.closing) {
            c.closing = true;
            closing_.push_back(c.slot);
        }
        c.closeReason = CloseReason::Error;
        return;
    }
    if (c.Writable() == 0) {
        if (c.out.capacity() > kKeepQueueCapacity) std::string().swap(c.out);
        else c.out.clear();
        c.outStart = 0;
    } else if (c.outStart > kCompactOver && c.outStart > c.out.size() / 2) {
        c.out.erase(0, c.outStart);
        c.outStart = 0;
    }
    bool want = c.Writable() > 0;
    if (want != c.wantWrite) {
        c.wantWrite = want;
        UpdateInterest(c);
    }
}

void SocketEngine::Flush() {
    // Closing a connection may make the handler send to others (and close
    // more), and the pass-end work may queue what waited for earlier bytes
    // to leave, so go round until nothing is left.
    for (;;) {
        events_.OnPassEnd();
        if (dirty_.empty() && closing_.empty()) break;
        // The spare list is borrowed, not shared, so a nested call stays safe.
        std::vector<uint32_t> dirty = std::move(flushing_);
        dirty.swap(dirty_);
        for (uint32_t slot : dirty) {
            Connection& c = *slots_[slot];
            c.dirty = false;
            if (c.open) WriteOut(c);
        }
        dirty.clear();
        flushing_ = std::move(dirty);
        ReapClosed();
    }
}

void SocketEngine::ReapClosed() {
    std::vector<uint32_t> closing = std::move(reaping_);
    closing.swap(closing_);
    for (uint32_t slot : closing) {
        Connection& c = *slots_[slot];
        if (!c.open || !c.closing) continue;  // gone already, or the slot was reused
        if (c.closeReason == CloseReason::LocalClose) {
            for (HeldPlace& h : c.held) h.filled = true;  // open places stay empty
            Release(c);
            WriteOut(c);  // best effort: a notice before the close
        }
        Finish(c, c.closeReason, c.closeReason == CloseReason::Error ? c.closeError : 0);
    }
    closing.clear();
    reaping_ = std::move(closing);
}

void SocketEngine::Finish(Connection& c, CloseReason reason, int error) {
    if (!c.open) return;
    ConnectionId id = c.Id();
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    c.fd = -1;
    c.open = false;
    c.closing = false;
    c.dirty = false;
    c.wantWrite = false;
    c.readPaused = false;
    c.closeError = 0;
    std::string().swap(c.out);
    c.outStart = 0;
    c.held.clear();
    c.heldBytes = 0;
    ++c.generation;
    freeSlots_.push_back(c.slot);
    --openCount_;
    events_.OnClosed(id, reason, error);
}

}  // namespace quorix::net
