#include "server/core/net/socket_engine.h"

#include "server/core/abuse_limits.h"
#include "server/core/net/address_text.h"
#include "server/core/net/connection.h"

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
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::net {

namespace {
constexpr std::size_t kMostListeners = 16;
// Rounds of ready events one pass takes before the loop sees to its timers.
constexpr int kRoundsPerPass = 4;
// Bytes of the layer above a hook seals at a time: a few full records, so
// the sealed form waiting for the socket stays small.
constexpr std::size_t kSealChunk = 64 * 1024;
}  // namespace

SocketEngine::SocketEngine(SocketEvents& events, QObject* parent)
    : SocketEngine(events, BackendChoice::Default, parent) {}

SocketEngine::SocketEngine(SocketEvents& events, BackendChoice backend, QObject* parent)
    : QObject(parent), events_(events) {
    backend_ = MakeSocketBackend(*this, backend, backendNote_);
    notifier_ = new QSocketNotifier(backend_->Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReady(); });
    flushTimer_ = new QTimer(this);
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(0);
    connect(flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
    acceptTimer_ = new QTimer(this);
    acceptTimer_->setSingleShot(true);
    connect(acceptTimer_, &QTimer::timeout, this, [this] {
        WatchListeners(true);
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
    backend_.reset();  // before the connections whose bytes it may still hold
}

const char* SocketEngine::BackendName() const { return backend_->Name(); }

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
    if (!acceptTimer_->isActive())
        backend_->WatchListener(fd, static_cast<uint32_t>(listeners_.size() - 1), true);
    return true;
}

uint16_t SocketEngine::ListeningPort(const IoHookFactory* hooks) const {
    for (const Listener& l : listeners_)
        if (l.hooks == hooks) return l.port;
    return 0;
}

void SocketEngine::WatchListeners(bool watch) {
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        backend_->WatchListener(listeners_[i].fd, static_cast<uint32_t>(i), watch);
}

void SocketEngine::CloseAll() {
    if (!acceptTimer_->isActive()) WatchListeners(false);
    for (const Listener& l : listeners_) ::close(l.fd);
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

Connection* SocketEngine::Find(ConnectionId id) const {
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
    return c ? c->Pending() : 0;
}

void SocketEngine::PauseReading(ConnectionId id, bool paused) {
    Connection* c = Find(id);
    if (!c || c->readPaused == paused) return;
    c->readPaused = paused;
    backend_->ReadingChanged(*c);
    if (!paused) ScheduleFlush();  // a renewed read leaves with the pass's writes
}

void SocketEngine::MarkDirty(Connection& c) {
    if (c.dirty) return;
    c.dirty = true;
    dirty_.push_back(c.slot);
    ScheduleFlush();
}

uint64_t SocketEngine::QueueEnd(ConnectionId id) const {
    Connection* c = Find(id);
    return c ? c->queuedTotal + c->placeBytes : 0;
}

bool SocketEngine::Delivered(ConnectionId id, uint64_t mark) const {
    Connection* c = Find(id);
    return !c || c->sentTotal >= mark;
}

bool SocketEngine::Send(ConnectionId id, std::string_view bytes) { return Send(id, bytes, {}); }

bool SocketEngine::Send(ConnectionId id, std::string_view header, std::string_view body) {
    return Queue(id, header.size() + body.size(), [&](SendQueue& q) {
        q.Append(header);
        if (!body.empty()) q.Append(body);
    });
}

bool SocketEngine::SendShared(ConnectionId id, const SharedBytes& bytes) {
    return Queue(id, bytes ? bytes->size() : 0, [&](SendQueue& q) { q.Append(bytes); });
}

// Puts `size` bytes at the end of the queue (behind the last open place, if
// any); a shared buffer counts in full against the cap like bytes of the
// connection's own.
template <class Put>
bool SocketEngine::Queue(ConnectionId id, std::size_t size, Put put) {
    Connection* c = Find(id);
    if (!c || c->closing) return false;
    if (c->Pending() + size > sendLimit_) {
        c->closeReason = CloseReason::SendOverflow;
        c->closing = true;
        closing_.push_back(c->slot);
        ScheduleFlush();
        return false;
    }
    if (!c->places.empty()) {
        put(c->places.back().behind);
        c->placeBytes += size;
        return true;
    }
    put(c->out);
    c->queuedTotal += size;
    MarkDirty(*c);
    return true;
}

uint64_t SocketEngine::Reserve(ConnectionId id) {
    Connection* c = Find(id);
    if (!c || c->closing) return 0;
    c->places.emplace_back().place = ++c->lastPlace;
    return c->places.back().place;
}

void SocketEngine::Fill(ConnectionId id, uint64_t place, std::string_view bytes) {
    FillWith(id, place, bytes.size(), [&](SendQueue& q) { q.Append(bytes); });
}

void SocketEngine::FillShared(ConnectionId id, uint64_t place, const SharedBytes& bytes) {
    FillWith(id, place, bytes ? bytes->size() : 0, [&](SendQueue& q) { q.Append(bytes); });
}

template <class Put>
void SocketEngine::FillWith(ConnectionId id, uint64_t place, std::size_t size, Put put) {
    Connection* c = Find(id);
    if (!c) return;
    for (QueuePlace& h : c->places) {
        if (h.place != place || h.filled) continue;
        h.filled = true;
        put(h.bytes);
        c->placeBytes += size;
        break;
    }
    Release(*c);
}

// Moves the filled places at the front of the queue, and what waited behind
// them, to the bytes that may be written.
void SocketEngine::Release(Connection& c) {
    bool moved = false;
    while (!c.places.empty() && c.places.front().filled) {
        QueuePlace& h = c.places.front();
        for (SendQueue* part : {&h.bytes, &h.behind}) {
            const std::size_t size = part->Size();
            c.out.Append(std::move(*part));
            c.queuedTotal += size;
            c.placeBytes -= size;
            moved = moved || size > 0;
        }
        c.places.erase(c.places.begin());
    }
    if (moved) MarkDirty(c);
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

void SocketEngine::OnReady() {
    inPass_ = true;
    for (int round = 0; round < kRoundsPerPass; ++round)
        if (!backend_->Poll()) break;
    inPass_ = false;
    Flush();
}

// Takes what the backend has ready from inside a pass end.
bool SocketEngine::PollNested() {
    const bool wasInPass = inPass_;
    inPass_ = true;
    const bool delivered = backend_->Poll();
    inPass_ = wasInPass;
    return delivered;
}

Connection* SocketEngine::Slot(uint32_t slot) { return slot < slots_.size() ? slots_[slot].get() : nullptr; }

void SocketEngine::ListenerReady(uint32_t index) {
    if (index < listeners_.size()) AcceptAll(listeners_[index]);
}

void SocketEngine::Received(Connection& c, const char* data, std::size_t size) {
    if (c.closing) return;  // on its way out: drained and ignored
    if (c.hook) ReadThroughHook(c, data, size);
    else events_.OnData(c.Id(), data, size);
}

void SocketEngine::ReadEnded(Connection& c, int error) {
    Finish(c, error == 0 ? CloseReason::PeerClosed : CloseReason::Error, error);
}

void SocketEngine::Wrote(Connection& c, std::size_t size) {
    if (!c.hook) {
        c.sentTotal += size;
        return;
    }
    // A byte counts as sent once its sealed form is out; then the next chunk.
    if (c.RawQueued() > 0) return;
    c.sentTotal = c.sealedTotal;
    Seal(c);
}

void SocketEngine::Released(Connection& c) { freeSlots_.push_back(c.slot); }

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
        c.out.Clear();
        c.queuedTotal = c.sentTotal = c.sealedTotal = 0;
        c.places.clear();
        c.placeBytes = 0;
        c.wireStart = 0;
        c.hook = std::move(hook);
        c.announced = c.hook == nullptr;
        c.port = port;
        ++openCount_;
        backend_->Opened(c);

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
    WatchListeners(false);
    acceptTimer_->start(static_cast<int>(server::limits::kAcceptPause.count()));
}

void SocketEngine::ReadThroughHook(Connection& c, const char* data, std::size_t size) {
    plainBuffer_.clear();
    const IoHook::Result result = c.hook->Receive(std::string_view(data, size), plainBuffer_, c.wire);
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
        if (c.RawQueued() > 0) {
            SettleWrites(c);
            if (Find(id) != &c) return;
            backend_->Write(c);
        }
        Finish(c, result == IoHook::Result::PeerClosed ? CloseReason::PeerClosed : CloseReason::Error, 0);
        return;
    }
    if (c.RawQueued() > 0 || (c.OutQueued() > 0 && c.hook->Ready())) MarkDirty(c);
}

// Hands the connection's bytes to the backend; a hooked connection's are
// sealed first.
void SocketEngine::WriteOut(Connection& c) {
    if (c.hook && !Seal(c)) return;
    backend_->Write(c);
}

// The layer above's bytes are sealed a chunk at a time, and the next chunk
// only once the sealed form of the last one has left: what waits for the
// socket stays small, and a byte counts as sent once its sealed form is out.
// False when the hook failed (the connection is closing).
bool SocketEngine::Seal(Connection& c) {
    if (c.RawQueued() > 0 || c.OutQueued() == 0 || !c.hook->Ready()) return true;
    // A chunk may span pieces of the queue (bytes of its own, shared ones).
    for (std::size_t sealed = 0; sealed < kSealChunk && c.OutQueued() > 0;) {
        std::size_t taken = 0;
        const std::string_view piece = c.out.Front().substr(0, kSealChunk - sealed);
        if (c.hook->Seal(piece, taken, c.wire) != IoHook::Result::Ok) {
            SendFailed(c, 0);
            return false;
        }
        if (taken == 0) break;
        sealed += taken;
        c.sealedTotal += taken;
        c.out.Consume(taken);
    }
    return true;
}

void SocketEngine::SendFailed(Connection& c, int error) {
    c.closeError = error;
    c.out.Clear();
    c.wire.clear();
    c.wireStart = 0;
    if (!c.closing) {
        c.closing = true;
        closing_.push_back(c.slot);
    }
    c.closeReason = CloseReason::Error;
    ScheduleFlush();
}

// Before a close: a backend that writes after handing over may still hold
// a write of this connection; whatever of it the socket takes at once
// leaves, so a last notice queued behind it can follow.
void SocketEngine::SettleWrites(Connection& c) {
    const ConnectionId id = c.Id();
    for (int round = 0; round < kRoundsPerPass && c.sendBusy; ++round) {
        if (!backend_->Submit()) break;
        PollNested();
        if (!c.open || c.Id() != id) return;
    }
}

// A hooked connection closed from this side: its farewell goes out with
// whatever is still queued, as far as the socket takes it now.
void SocketEngine::SayGoodbye(Connection& c) {
    const ConnectionId id = c.Id();
    SettleWrites(c);
    if (!c.open || c.Id() != id || c.closeReason == CloseReason::Error) return;
    if (!Seal(c)) return;
    c.hook->Shutdown(c.wire);
    backend_->Write(c);
}

void SocketEngine::Flush() {
    // Closing a connection may make the handler send to others (and close
    // more), and the pass-end work may queue what waited for earlier bytes
    // to leave, so go round until nothing is left.
    // A backend that completes writes after handing them over may have
    // completions (and new reads) waiting at once: taking them here saves
    // the loop a round.
    for (int round = 0;; ++round) {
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
        if (!backend_->Submit()) break;
        if (round == kRoundsPerPass) {
            ScheduleFlush();  // the rest in a pass of its own, after the loop's other work
            break;
        }
        if (!PollNested()) break;
    }
}

void SocketEngine::ReapClosed() {
    std::vector<uint32_t> closing = std::move(reaping_);
    closing.swap(closing_);
    for (uint32_t slot : closing) {
        Connection& c = *slots_[slot];
        if (!c.open || !c.closing) continue;  // gone already, or the slot was reused
        if (c.closeReason == CloseReason::LocalClose) {
            // Best effort: a notice before the close; open places stay empty.
            for (QueuePlace& h : c.places) h.filled = true;
            Release(c);
            const ConnectionId id = c.Id();
            if (c.hook && c.announced) {
                SayGoodbye(c);
            } else {
                SettleWrites(c);
                if (c.open && c.Id() == id) WriteOut(c);
            }
            if (!c.open || c.Id() != id) continue;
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
    const bool slotFree = backend_->Release(c);
    c.fd = -1;
    c.open = false;
    c.closing = false;
    c.dirty = false;
    c.wantWrite = false;
    c.readPaused = false;
    c.closeError = 0;
    c.out.Reset();
    c.places.clear();
    c.placeBytes = 0;
    std::string().swap(c.wire);
    c.wireStart = 0;
    std::string().swap(c.address);
    c.hook.reset();
    c.announced = false;
    ++c.generation;
    if (slotFree) freeSlots_.push_back(c.slot);
    --openCount_;
    if (announced) events_.OnClosed(id, reason, error);
}

}  // namespace quorix::net
