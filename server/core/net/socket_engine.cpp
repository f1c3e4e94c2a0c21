#include "server/core/net/socket_engine.h"

#include "server/core/abuse_limits.h"
#include "server/core/net/address_text.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::net {

namespace {
// Epoll tags of the listeners count down from the top; connection ids
// (generation in the high half, starting at 1) stay far below.
constexpr uint64_t kListenerTag = ~uint64_t{0};
constexpr uint64_t kMostListeners = 16;
bool IsListenerTag(uint64_t tag) { return tag > kListenerTag - kMostListeners; }
constexpr std::size_t kReadChunk = 256 * 1024;
constexpr int kEventsPerWait = 256;
constexpr std::size_t kCompactOver = 64 * 1024;
// A queue that once held a burst (say the member lists of a big channel)
// gives its memory back when drained, so thousands of idle connections stay
// small; everyday traffic fits below this and keeps its buffer.
constexpr std::size_t kKeepQueueCapacity = 16 * 1024;
// Bytes of the layer above a hook seals at a time: a few full records, so
// the sealed form waiting for the socket stays small.
constexpr std::size_t kSealChunk = 64 * 1024;

ConnectionId MakeId(uint32_t slot, uint32_t generation) {
    return (uint64_t{generation} << 32) | slot;
}
}  // namespace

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
    // A hooked connection: `out` holds the layer above's bytes, `wire` what
    // the hook made of them (and its own bytes) on the way to the socket.
    std::unique_ptr<IoHook> hook;
    bool announced = false;  // OnAccepted was called
    std::string wire;
    std::size_t wireStart = 0;
    uint64_t sealedTotal = 0;  // bytes of `out` handed to the hook
    std::string address;   // kept for the OnAccepted of a hooked connection
    int port = 0;

    ConnectionId Id() const { return MakeId(slot, generation); }
    std::size_t Queued() const { return out.size() - outStart; }
    std::size_t WireQueued() const { return wire.size() - wireStart; }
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
        WatchListeners();
        for (const Listener& l : listeners_) AcceptAll(l);
        Flush();
    });
    readyTimer_ = new QTimer(this);
    readyTimer_->setSingleShot(true);
    connect(readyTimer_, &QTimer::timeout, this, [this] { OnReadyTimer(); });
    reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

SocketEngine::~SocketEngine() {
    for (auto& c : slots_)
        if (c && c->open) ::close(c->fd);
    for (const Listener& l : listeners_) ::close(l.fd);
    if (reserveFd_ >= 0) ::close(reserveFd_);
    delete notifier_;
    notifier_ = nullptr;
    if (epollFd_ >= 0) ::close(epollFd_);
}

namespace {

// A listening socket on every address: IPv6 with IPv4 mapped in, or IPv4
// alone where the system has no IPv6. -1 with `error` set on failure.
int OpenListeningSocket(uint16_t port, std::string& error) {
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        int one = 1, off = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 addr{};
        addr.sin6_family = AF_INET6;
        addr.sin6_addr = in6addr_any;
        addr.sin6_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
        const int bindError = errno;
        ::close(fd);
        if (bindError != EADDRNOTAVAIL && bindError != EAFNOSUPPORT) {
            error = std::strerror(bindError);
            return -1;
        }
    }
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t BoundPort(int fd) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

}  // namespace

bool SocketEngine::Listen(uint16_t port, std::string& error, IoHookFactory* hooks) {
    for (const Listener& l : listeners_)
        if (l.hooks == hooks) return true;
    if (listeners_.size() >= kMostListeners) {
        error = "too many listening sockets";
        return false;
    }
    const int fd = OpenListeningSocket(port, error);
    if (fd < 0) return false;
    if (::listen(fd, 4096) < 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Port 0 lets the system choose; report the port really bound.
    listeners_.push_back(Listener{fd, BoundPort(fd), hooks});
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenerTag - (listeners_.size() - 1);
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
    return true;
}

uint16_t SocketEngine::ListeningPort(const IoHookFactory* hooks) const {
    for (const Listener& l : listeners_)
        if (l.hooks == hooks) return l.port;
    return 0;
}

void SocketEngine::WatchListeners() {
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kListenerTag - i;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, listeners_[i].fd, &ev);
    }
}

void SocketEngine::CloseAll() {
    for (const Listener& l : listeners_) {
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, l.fd, nullptr);
        ::close(l.fd);
    }
    listeners_.clear();
    acceptTimer_->stop();
    acceptFailing_ = false;
    for (auto& c : slots_) {
        if (!c || !c->open) continue;
        if (c->hook && !c->closing) SayGoodbye(*c);
        Finish(*c, CloseReason::ListenerClosed, 0);
    }
    dirty_.clear();
    closing_.clear();
    readyDeadlines_.clear();
    readyTimer_->stop();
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
    return c ? c->Queued() + c->WireQueued() : 0;
}

void SocketEngine::PauseReading(ConnectionId id, bool paused) {
    Connection* c = Find(id);
    if (!c || c->readPaused == paused) return;
    c->readPaused = paused;
    UpdateInterest(*c);
}

void SocketEngine::MarkDirty(Connection& c) {
    if (c.dirty) return;
    c.dirty = true;
    dirty_.push_back(c.slot);
    ScheduleFlush();
}

void SocketEngine::UpdateInterest(Connection& c) {
    epoll_event ev{};
    ev.events = (c.readPaused ? 0u : EPOLLIN) | (c.wantWrite ? EPOLLOUT : 0u);
    ev.data.u64 = c.Id();
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &ev);
}

uint64_t SocketEngine::QueueEnd(ConnectionId id) const {
    Connection* c = Find(id);
    return c ? c->queuedTotal : 0;
}

bool SocketEngine::Delivered(ConnectionId id, uint64_t mark) const {
    Connection* c = Find(id);
    return !c || c->sentTotal >= mark;
}

bool SocketEngine::Send(ConnectionId id, std::string_view bytes) { return Send(id, bytes, {}); }

bool SocketEngine::Send(ConnectionId id, std::string_view header, std::string_view body) {
    Connection* c = Find(id);
    if (!c || c->closing) return false;
    if (c->Queued() + c->WireQueued() + header.size() + body.size() > sendLimit_) {
        c->closeReason = CloseReason::SendOverflow;
        c->closing = true;
        closing_.push_back(c->slot);
        ScheduleFlush();
        return false;
    }
    c->out.append(header);
    c->out.append(body);
    c->queuedTotal += header.size() + body.size();
    MarkDirty(*c);
    return true;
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
            const uint64_t tag = events[i].data.u64;
            if (IsListenerTag(tag)) {
                const std::size_t index = kListenerTag - tag;
                if (index < listeners_.size()) AcceptAll(listeners_[index]);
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

void SocketEngine::AcceptAll(const Listener& listener) {
    const int listenFd = listener.fd;
    IoHookFactory* const hooks = listener.hooks;  // `listener` may move when CloseAll runs in a handler
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                // The waiting connection would keep the listener ready and
                // the loop spinning: refuse it with the reserve descriptor,
                // or, without one, leave the listeners alone for a while.
                if (!acceptFailing_) {
                    acceptFailing_ = true;
                    events_.OnAcceptFailed(error);
                }
                if (RefuseOneWithReserve(listenFd)) continue;
                PauseAccepting();
            }
            return;  // EAGAIN, or a transient error; the next readiness retries
        }
        if (acceptFailing_) {
            acceptFailing_ = false;
            events_.OnAcceptResumed();
        }
        std::string address = AddressText(reinterpret_cast<sockaddr*>(&addr));
        const int port = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                                    : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
        std::unique_ptr<IoHook> hook;
        if (hooks) {
            hook = hooks->NewHook(address, port);
            if (!hook) {
                ::close(fd);
                continue;
            }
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
        c.queuedTotal = c.sentTotal = c.sealedTotal = 0;
        c.wireStart = 0;
        c.hook = std::move(hook);
        c.announced = c.hook == nullptr;
        c.port = port;
        ++openCount_;

        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = c.Id();
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);

        if (c.announced) {
            events_.OnAccepted(c.Id(), address, port);
            // The handler may have closed the listeners.
            if (std::none_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.fd == listenFd; }))
                return;
            continue;
        }
        // The layer above hears of it once the hook is ready.
        c.address = std::move(address);
        readyDeadlines_.emplace(Clock::now() + hooks->ReadyTime(), c.Id());
        ArmReadyTimer();
    }
}

void SocketEngine::ArmReadyTimer() {
    if (readyDeadlines_.empty()) {
        readyTimer_->stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(readyDeadlines_.begin()->first - Clock::now());
    readyTimer_->start(static_cast<int>(std::max<int64_t>(0, wait.count())));
}

void SocketEngine::OnReadyTimer() {
    const Clock::time_point now = Clock::now();
    while (!readyDeadlines_.empty() && readyDeadlines_.begin()->first <= now) {
        const ConnectionId id = readyDeadlines_.begin()->second;
        readyDeadlines_.erase(readyDeadlines_.begin());
        Connection* c = Find(id);
        if (!c || c->announced) continue;
        c->hook->OnReadyTimeout();
        Finish(*c, CloseReason::LocalClose, 0);
    }
    ArmReadyTimer();
}

bool SocketEngine::RefuseOneWithReserve(int listenFd) {
    if (reserveFd_ < 0) return false;
    ::close(reserveFd_);
    reserveFd_ = -1;
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) ::close(fd);
    reserveFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return fd >= 0;
}

void SocketEngine::PauseAccepting() {
    if (listeners_.empty() || acceptTimer_->isActive()) return;
    for (const Listener& l : listeners_) epoll_ctl(epollFd_, EPOLL_CTL_DEL, l.fd, nullptr);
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
        if (c.hook) ReadThroughHook(c, static_cast<std::size_t>(n));
        else events_.OnData(c.Id(), readBuffer_.data(), static_cast<std::size_t>(n));
        return;
    }
    if (n == 0) {
        Finish(c, CloseReason::PeerClosed, 0);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Finish(c, CloseReason::Error, errno);
    }
}

void SocketEngine::ReadThroughHook(Connection& c, std::size_t size) {
    plainBuffer_.clear();
    const IoHook::Result result =
        c.hook->Receive(std::string_view(readBuffer_.data(), size), plainBuffer_, c.wire);
    const ConnectionId id = c.Id();
    if (!c.announced && c.hook->Ready()) {
        c.announced = true;
        const std::string address = std::exchange(c.address, std::string());
        events_.OnAccepted(id, address, c.port);
        if (Find(id) != &c) return;  // the handler closed everything
    }
    // What came before a farewell or a fault is still delivered.
    if (!plainBuffer_.empty() && c.announced && !c.closing) {
        events_.OnData(id, plainBuffer_.data(), plainBuffer_.size());
        if (Find(id) != &c) return;
    }
    if (result != IoHook::Result::Ok) {
        // Whatever the hook answered (an alert) goes out before the close.
        if (c.WireQueued() > 0)
            ::send(c.fd, c.wire.data() + c.wireStart, c.WireQueued(), MSG_NOSIGNAL | MSG_DONTWAIT);
        Finish(c, result == IoHook::Result::PeerClosed ? CloseReason::PeerClosed : CloseReason::Error, 0);
        return;
    }
    if (c.WireQueued() > 0 || (c.Queued() > 0 && c.hook->Ready())) MarkDirty(c);
}

void SocketEngine::WriteOut(Connection& c) {
    if (c.hook) WriteThroughHook(c);
    else WritePlain(c);
    AfterWrite(c);
}

void SocketEngine::FailWrite(Connection& c, int error) {
    c.closeError = error;
    c.out.clear();
    c.outStart = 0;
    c.wire.clear();
    c.wireStart = 0;
    if (!c.closing) {
        c.closing = true;
        closing_.push_back(c.slot);
    }
    c.closeReason = CloseReason::Error;
}

void SocketEngine::WritePlain(Connection& c) {
    while (c.Queued() > 0) {
        ssize_t n = ::send(c.fd, c.out.data() + c.outStart, c.Queued(), MSG_NOSIGNAL);
        if (n > 0) {
            c.outStart += static_cast<std::size_t>(n);
            c.sentTotal += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        return FailWrite(c, n < 0 ? errno : 0);
    }
}

// The layer above's bytes are sealed a chunk at a time, and the next chunk
// only once the sealed form of the last one has left: what waits for the
// socket stays small, and a byte counts as sent once its sealed form is out.
void SocketEngine::WriteThroughHook(Connection& c) {
    for (;;) {
        if (c.WireQueued() == 0) {
            c.wire.clear();
            c.wireStart = 0;
            c.sentTotal = c.sealedTotal;
            if (c.Queued() == 0 || !c.hook->Ready()) return;
            std::size_t taken = 0;
            const std::string_view chunk(c.out.data() + c.outStart, std::min(c.Queued(), kSealChunk));
            if (c.hook->Seal(chunk, taken, c.wire) != IoHook::Result::Ok) return FailWrite(c, 0);
            c.outStart += taken;
            c.sealedTotal += taken;
            if (c.WireQueued() == 0) return;
        }
        ssize_t n = ::send(c.fd, c.wire.data() + c.wireStart, c.WireQueued(), MSG_NOSIGNAL);
        if (n > 0) {
            c.wireStart += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n < 0 && errno == EINTR) continue;
        return FailWrite(c, n < 0 ? errno : 0);
    }
}

void SocketEngine::AfterWrite(Connection& c) {
    if (!c.open || (c.closing && c.closeReason == CloseReason::Error)) return;
    if (c.Queued() == 0) {
        if (c.out.capacity() > kKeepQueueCapacity) std::string().swap(c.out);
        else c.out.clear();
        c.outStart = 0;
    } else if (c.outStart > kCompactOver && c.outStart > c.out.size() / 2) {
        c.out.erase(0, c.outStart);
        c.outStart = 0;
    }
    if (c.hook && c.WireQueued() == 0 && c.wire.capacity() > kKeepQueueCapacity) std::string().swap(c.wire);
    const bool want = c.WireQueued() > 0 || (c.Queued() > 0 && (!c.hook || c.hook->Ready()));
    if (want != c.wantWrite) {
        c.wantWrite = want;
        UpdateInterest(c);
    }
}

// A hooked connection closed from this side: its farewell goes out with
// whatever is still queued, as far as the socket takes it now.
void SocketEngine::SayGoodbye(Connection& c) {
    WriteOut(c);
    if (!c.open || c.closeReason == CloseReason::Error) return;
    c.hook->Shutdown(c.wire);
    WriteThroughHook(c);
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
            // Best effort: a notice before the close.
            if (c.hook && c.announced) SayGoodbye(c);
            else WriteOut(c);
        }
        Finish(c, c.closeReason, c.closeReason == CloseReason::Error ? c.closeError : 0);
    }
    closing.clear();
    reaping_ = std::move(closing);
}

void SocketEngine::Finish(Connection& c, CloseReason reason, int error) {
    if (!c.open) return;
    ConnectionId id = c.Id();
    const bool announced = c.announced;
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
    std::string().swap(c.wire);
    c.wireStart = 0;
    std::string().swap(c.address);
    c.hook.reset();
    c.announced = false;
    ++c.generation;
    freeSlots_.push_back(c.slot);
    --openCount_;
    if (announced) events_.OnClosed(id, reason, error);
}

}  // namespace quorix::net
