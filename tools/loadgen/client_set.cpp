/*
 * Drives many simulated clients from one thread and one epoll set. Connect creates a client in a
 * deque, indexed by position, and starts a non-blocking connect. RunUntil then moves each client
 * from Connecting through Securing (with TLS) to LoggingIn and Ready as events arrive. Outgoing
 * frames are queued by Send and marked dirty, and FlushAll writes them at the start of each loop
 * pass. Incoming bytes are reassembled per client and go through Dispatch to the ClientEvents
 * handlers, and Fail reports errors as failed logins or closes, depending on the phase.
 */
#include "tools/loadgen/client_set.h"

#include "protocol/codes.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "tools/loadgen/clock.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace quorix::loadgen {

namespace {

// Size of the one read buffer shared by all clients.
constexpr std::size_t kReadChunk = 256 * 1024;
constexpr int kEventsPerWait = 512;
constexpr int kMaxWaitMs = 20;  // done() is looked at least this often

// Written only by the signal handler and read by StopRequested; volatile sig_atomic_t is the type
// a handler may set.
volatile std::sig_atomic_t stopFlag = 0;
void OnStopSignal(int) { stopFlag = 1; }

constexpr uint8_t kLoggedIn = protocol::CodeByte(protocol::ServerCode::LOGGEDIN);
constexpr uint8_t kNotice = protocol::CodeByte(protocol::ServerCode::NOTICE);

}  // namespace

void InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // With SIGPIPE ignored, writing to a closed peer gives an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stopFlag != 0; }

bool EnsureFileLimit(int clients, std::string& error) {
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    // Leaves 64 descriptors beyond one per client for the epoll set, standard streams and the
    // like. For example, 10000 clients need 10064.
    const rlim_t need = static_cast<rlim_t>(clients) + 64;
    if (lim.rlim_cur >= need) return true;
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < need) {
        error = std::to_string(clients) + " clients need " + std::to_string(need) +
                " open files; the hard limit is " + std::to_string(lim.rlim_max) + " (see ulimit -Hn)";
        return false;
    }
    // Only the soft limit is raised, and only up to the hard limit checked above.
    lim.rlim_cur = need;
    if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) {
        error = "cannot raise the open-file limit to " + std::to_string(need);
        return false;
    }
    return true;
}

ClientSet::ClientSet(const sockaddr_in& server, ClientEvents& events, TlsMode tls)
    : epollFd_(::epoll_create1(EPOLL_CLOEXEC)), server_(server), events_(&events), readBuffer_(kReadChunk), tls_(tls) {}

ClientSet::~ClientSet() {
    for (SimClient& c : clients_) {
        if (c.ssl) TlsLink::Free(c.ssl);
        if (c.fd >= 0) ::close(c.fd);
    }
    if (epollFd_ >= 0) ::close(epollFd_);
}

SimClient& ClientSet::Connect(const std::string& nick, const std::string& password) {
    SimClient& c = clients_.emplace_back();
    // The index is the deque position. It is also the epoll tag and the entry in dirty_, so
    // clients are never removed.
    c.index = static_cast<uint32_t>(clients_.size() - 1);
    c.nick = nick;
    c.startNs = NowNs();
    protocol::LoginRequest login;
    login.nickname = nick;
    login.realName = "load generator";
    login.password = password;
    login.colour = 0x000080;
    login.version = loginVersion_;
    // Client i takes the features when the running share passes a whole
    // one: ceil((i + 1) p / 100) > ceil(i p / 100).
    const uint64_t i = c.index, p = static_cast<uint64_t>(sharePercent_);
    // p = 30 gives i = 0: 1 > 0, chosen; i = 1 and i = 2: 1 > 1, not chosen; i = 3: 2 > 1, chosen.
    // So clients 0, 3, 6 and 9 of every ten are chosen. p = 0 never chooses a client and p = 100
    // chooses all of them.
    if (((i + 1) * p + 99) / 100 > (i * p + 99) / 100) {
        const protocol::ClientVersion version = protocol::ParseClientVersion(loginVersion_);
        // The share's feature bits are ORed into the fourth version part.
        login.version = protocol::VersionWithFeatures(version.parts[3] | shareFeatures_);
        c.unicode = (shareFeatures_ & protocol::kFeatureUnicode) != 0;
    }
    // Held until the connection, and with TLS the handshake, is up.
    c.pendingLogin = protocol::BuildLogin(login);

    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) {
        // The phase is still Closed, not Ready, so this reports a failed login with the errno.
        Fail(c, errno);
        return c;
    }
    int one = 1;
    ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    c.phase = ClientPhase::Connecting;
    epoll_event ev{};
    // EPOLLOUT reports when the non-blocking connect completes. wantWrite is set to match, so
    // WatchWrites knows the current interest.
    ev.events = EPOLLIN | EPOLLOUT;
    ev.data.u64 = c.index;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, c.fd, &ev);
    c.wantWrite = true;
    int rc = ::connect(c.fd, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
    // A connect that completes at once skips the Connecting event.
    if (rc == 0) {
        OnConnected(c);
    } else if (errno != EINPROGRESS) {
        Fail(c, errno);
    }
    return c;
}

void ClientSet::OnConnected(SimClient& c) {
    if (!tls_.on()) return StartLogin(c);
    c.phase = ClientPhase::Securing;
    c.ssl = tls_.Open(c.fd);
    Secure(c);
}

void ClientSet::Secure(SimClient& c) {
    switch (TlsLink::Handshake(c.ssl)) {
    case TlsLink::Step::Done:
        tls_.CountResumed(c.ssl);
        StartLogin(c);
        // Writes the LOGIN at once instead of waiting for the next FlushAll.
        WriteOut(c);
        return;
    // Want* changes only the epoll interest. The next event on the socket re-enters Secure through
    // RunUntil.
    case TlsLink::Step::WantWrite: return WatchWrites(c, true);
    case TlsLink::Step::WantRead: return WatchWrites(c, false);
    case TlsLink::Step::Failed: return Fail(c, EPROTO);
    }
}

void ClientSet::StartLogin(SimClient& c) {
    c.phase = ClientPhase::LoggingIn;
    std::string login;
    // Swapping empties pendingLogin, so the LOGIN is sent only once.
    login.swap(c.pendingLogin);
    Send(c, login);
}

void ClientSet::Send(SimClient& c, std::string_view message) {
    if (c.phase == ClientPhase::Closed) return;
    // When nothing is waiting, the buffer restarts at 0, so sent bytes do not pile up at its
    // front.
    if (c.Queued() == 0) {
        c.out.clear();
        c.outStart = 0;
    }
    protocol::AppendFrame(c.out, message);
    // Queued once per pass however many messages are sent.
    if (!c.dirty) {
        c.dirty = true;
        dirty_.push_back(c.index);
    }
}

// Unlike Fail, no handler is told. Swapping with an empty string frees the buffer's memory.
void ClientSet::Close(SimClient& c) {
    if (c.phase == ClientPhase::Closed) return;
    if (c.ssl) TlsLink::Free(c.ssl);
    c.ssl = nullptr;
    ::close(c.fd);  // also leaves the epoll set
    c.fd = -1;
    c.phase = ClientPhase::Closed;
    std::string().swap(c.out);
    c.outStart = 0;
    c.in.Clear();
}

void ClientSet::Fail(SimClient& c, int error) {
    // Read before Close sets Closed. Any phase but Ready, including Connecting and Securing,
    // counts as a failed login.
    const bool loggingIn = c.phase != ClientPhase::Ready;
    if (c.fd >= 0) Close(c);
    c.phase = ClientPhase::Closed;
    if (loggingIn) events_->OnLoginFailed(c, 0, error);
    else events_->OnClosed(c);
}

void ClientSet::WatchWrites(SimClient& c, bool want) {
    // No system call is made when the interest is unchanged or the socket is gone. EPOLLIN is
    // always kept.
    if (want == c.wantWrite || c.fd < 0) return;
    c.wantWrite = want;
    epoll_event ev{};
    ev.events = EPOLLIN | (want ? EPOLLOUT : 0u);
    ev.data.u64 = c.index;
    ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &ev);
}

void ClientSet::WriteOut(SimClient& c) {
    // Under TLS, Done advances by what was written. WantRead and WantWrite set the epoll interest
    // and leave the rest queued.
    while (c.ssl && c.Queued() > 0) {
        std::size_t written = 0;
        const TlsLink::Step step = TlsLink::Write(c.ssl, c.out.data() + c.outStart, c.Queued(), written);
        if (step == TlsLink::Step::Done) {
            c.outStart += written;
            continue;
        }
        if (step == TlsLink::Step::Failed) return Fail(c, EPROTO);
        WatchWrites(c, step == TlsLink::Step::WantWrite);
        return;
    }
    while (!c.ssl && c.Queued() > 0) {
        ssize_t n = ::send(c.fd, c.out.data() + c.outStart, c.Queued(), MSG_NOSIGNAL);
        if (n > 0) {
            c.outStart += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            Fail(c, n < 0 ? errno : 0);
            return;
        }
    }
    // EPOLLOUT is kept only while bytes remain, so an idle socket does not wake the loop.
    WatchWrites(c, c.Queued() > 0);
}

void ClientSet::FlushAll() {
    std::vector<uint32_t> dirty;
    // Swapped out first, so clients that handlers mark dirty during these writes go into a fresh
    // dirty_ for the next pass.
    dirty.swap(dirty_);
    for (uint32_t i : dirty) {
        SimClient& c = clients_[i];
        c.dirty = false;
        // Clients still connecting or securing are skipped; their queue goes out when OnConnected
        // or Secure calls WriteOut.
        if (c.phase == ClientPhase::LoggingIn || c.phase == ClientPhase::Ready) WriteOut(c);
    }
    dirty.clear();
    // If nothing was added meanwhile, the emptied vector is swapped back so its capacity is
    // reused.
    if (dirty_.empty()) dirty_.swap(dirty);  // keep the capacity
}

// Bytes of one read into the read buffer; false when there are none (the
// client may have failed meanwhile).
bool ClientSet::ReadInto(SimClient& c, std::size_t& got) {
    got = 0;
    if (c.ssl) {
        // One record at most per call: gather what is there.
        for (;;) {
            std::size_t n = 0;
            bool peerClosed = false;
            const TlsLink::Step step =
                TlsLink::Read(c.ssl, readBuffer_.data() + got, readBuffer_.size() - got, n, peerClosed);
            got += n;
            // Keeps reading while records come and the buffer has room.
            if (step == TlsLink::Step::Done && got < readBuffer_.size()) continue;
            // A failure after some bytes returns those bytes, and the failure is not reported on
            // this call.
            if (step == TlsLink::Step::Failed && got == 0) Fail(c, peerClosed ? 0 : EPROTO);
            return got > 0;
        }
    }
    ssize_t n = ::recv(c.fd, readBuffer_.data(), readBuffer_.size(), 0);
    // 0 means the peer closed, which is reported with error 0.
    if (n == 0) {
        Fail(c, 0);
        return false;
    }
    if (n < 0) {
        // EAGAIN and EINTR only end this read, without closing the client.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Fail(c, errno);
        return false;
    }
    got = static_cast<std::size_t>(n);
    return true;
}

void ClientSet::OnReadable(SimClient& c) {
    // A full buffer may leave decrypted bytes in the TLS session that the
    // socket no longer signals: read again until the buffer is not filled.
    std::size_t n = 0;
    do {
        if (!ReadInto(c, n)) return;
        // One timestamp serves every frame from this read.
        const int64_t now = NowNs();
        bytesReceived_ += static_cast<uint64_t>(n);
        c.in.Append(readBuffer_.data(), n);
        std::string_view message;
        for (;;) {
            auto status = c.in.Next(message);
            if (status == protocol::FrameReader::Status::NeedMore) break;
            if (status == protocol::FrameReader::Status::Unparseable) {
                Fail(c, EPROTO);
                return;
            }
            ++framesReceived_;
            Dispatch(c, message, now);
            // A handler or Dispatch may have closed the client, and then its reader must not be
            // used again.
            if (c.phase == ClientPhase::Closed) return;
        }
    } while (c.ssl && n == readBuffer_.size());
}

void ClientSet::Dispatch(SimClient& c, std::string_view message, int64_t nowNs) {
    // Ready clients get the payload without its code byte.
    const auto code = static_cast<uint8_t>(message[0]);
    if (c.phase == ClientPhase::Ready) {
        events_->OnMessage(c, code, message.substr(1), nowNs);
        return;
    }
    if (code == kLoggedIn) {
        // Saves the TLS session for resumption by later clients.
        if (c.ssl) tls_.Remember(c.ssl);  // its ticket came before the answer
        c.phase = ClientPhase::Ready;
        events_->OnLoggedIn(c, nowNs);
    } else if (code == kNotice) {
        int notice = protocol::ParseNotice(message.substr(1));
        Close(c);
        // Closed before the handler runs. A notice of 0 becomes -1, so it is not mistaken for the
        // 0 that means the connection failed.
        events_->OnLoginFailed(c, notice == 0 ? -1 : notice, 0);
    }
    // The welcome text and channel lists before LOGGEDIN are not needed.
}

bool ClientSet::RunUntil(const std::function<bool()>& done, int64_t deadlineNs) {
    epoll_event events[kEventsPerWait];
    for (;;) {
        // Flushing before the done check sends what handlers queued in the last pass.
        FlushAll();
        if (done()) return true;
        if (StopRequested()) return false;
        const int64_t now = NowNs();
        if (now >= deadlineNs) return false;
        // The remaining time rounds up by 1 ms so the wait is not 0 just before the deadline, and
        // it is capped at 20 ms. For example, 5.5 ms left gives 6 ms.
        const int waitMs = static_cast<int>(std::min<int64_t>((deadlineNs - now) / 1000000 + 1, kMaxWaitMs));
        // -1, for instance when a signal interrupts the wait, runs no events, and the next pass
        // checks StopRequested.
        int n = ::epoll_wait(epollFd_, events, kEventsPerWait, waitMs);
        for (int i = 0; i < n; ++i) {
            SimClient& c = clients_[events[i].data.u64];
            if (c.phase == ClientPhase::Closed) continue;
            if (c.phase == ClientPhase::Connecting) {
                int error = 0;
                socklen_t len = sizeof error;
                ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &len);
                if (error != 0) {
                    Fail(c, error);
                    continue;
                }
                // An event with neither bit set leaves the client waiting.
                if (!(events[i].events & (EPOLLOUT | EPOLLIN))) continue;
                OnConnected(c);
                // Without TLS, OnConnected has queued the LOGIN, and it is written now.
                if (c.phase == ClientPhase::LoggingIn) WriteOut(c);
                continue;
            }
            if (c.phase == ClientPhase::Securing) {
                Secure(c);
                continue;
            }
            // Writing comes before reading. HUP and ERR go to OnReadable so that recv reports the
            // close or the error.
            if (events[i].events & EPOLLOUT) WriteOut(c);
            if (c.phase != ClientPhase::Closed && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                OnReadable(c);
        }
    }
}

}  // namespace quorix::loadgen
