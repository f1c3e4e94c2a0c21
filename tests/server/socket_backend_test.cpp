// The socket engine on each of its backends (io_uring and epoll) where the
// bytes do not leave in one go: writes the system takes in pieces, a peer
// that goes away in the middle of them, a queue over its cap, reading paused
// with bytes waiting, thousands of connections at once, connections carried
// through a hook, buffers shared by many queues; and epoll taking over where
// the system refuses io_uring.

#include "chat_fixture.h"

#include "server/core/net/socket_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorix::testing {
namespace {

using net::BackendChoice;
using net::CloseReason;
using net::ConnectionId;

// Records what the engine reports, by connection; echoes what it reads when
// asked to.
struct Events : net::SocketEvents {
    net::SocketEngine* echoTo = nullptr;
    std::vector<ConnectionId> accepted;
    std::map<ConnectionId, std::string> received;
    std::map<ConnectionId, std::vector<CloseReason>> closed;
    std::size_t closedCount = 0;
    void OnAccepted(ConnectionId id, const std::string&, int) override { accepted.push_back(id); }
    void OnData(ConnectionId id, const char* data, std::size_t size) override {
        received[id].append(data, size);
        if (echoTo) echoTo->Send(id, std::string_view(data, size));
    }
    void OnClosed(ConnectionId id, CloseReason reason, int) override {
        closed[id].push_back(reason);
        ++closedCount;
    }
};

// A byte pattern whose every position can be checked.
char PatternAt(std::size_t i) { return static_cast<char>('a' + (i * 7 + i / 251) % 26); }
std::string Pattern(std::size_t from, std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = PatternAt(from + i);
    return s;
}

// Reads what `fd` has without blocking; false when it has ended.
bool ReadSome(int fd, std::string& into) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

const char* Name(BackendChoice b) { return b == BackendChoice::Uring ? "io_uring" : "epoll"; }

class SocketBackendTest : public ::testing::TestWithParam<BackendChoice> {
protected:
    void SetUp() override {
        TestApp();
        sockets = std::make_unique<net::SocketEngine>(events, GetParam());
        if (std::string(sockets->BackendName()) != Name(GetParam()))
            GTEST_SKIP() << "the system refuses " << Name(GetParam()) << ": " << sockets->BackendNote();
        std::string error;
        ASSERT_TRUE(sockets->Listen(0, error)) << error;
    }
    void TearDown() override {
        for (int fd : fds) ::close(fd);
        if (sockets) sockets->CloseAll();
    }

    // A loopback client and the engine's id for it.
    ConnectionId Accept(int& fd) {
        const std::size_t before = events.accepted.size();
        fd = ConnectToLoopback(sockets->ListeningPort());
        fds.push_back(fd);
        if (!PumpUntil([&] { return events.accepted.size() > before; })) return net::kNoConnection;
        return events.accepted.back();
    }
    void Forget(int fd) {
        fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
        ::close(fd);
    }
    // Queues `total` pattern bytes in pieces; the mark of their end.
    uint64_t QueuePattern(ConnectionId id, std::size_t total) {
        constexpr std::size_t kPiece = 48 * 1024;
        for (std::size_t at = 0; at < total; at += kPiece)
            EXPECT_TRUE(sockets->Send(id, Pattern(at, std::min(kPiece, total - at))));
        return sockets->QueueEnd(id);
    }

    Events events;
    std::unique_ptr<net::SocketEngine> sockets;
    std::vector<int> fds;
};

// Far more than the loopback connection holds while the peer does not read.
constexpr std::size_t kBacklog = 8u << 20;

TEST_P(SocketBackendTest, ABacklogLeavesInPiecesInOrderAndIsMarkedDelivered) {
    sockets->SetSendLimit(2 * kBacklog);
    int fd;
    const ConnectionId id = Accept(fd);
    ASSERT_NE(id, net::kNoConnection);
    const uint64_t mark = QueuePattern(id, kBacklog);
    // The system takes a part and the rest waits.
    ASSERT_TRUE(PumpUntil([&] { return sockets->QueuedBytes(id) < kBacklog; }));
    EXPECT_GT(sockets->QueuedBytes(id), 0u);
    EXPECT_FALSE(sockets->Delivered(id, mark));

    std::string got;
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(fd, got) || got.size() >= kBacklog; }, 20000)) << got.size();
    ASSERT_EQ(got.size(), kBacklog);
    EXPECT_TRUE(got == Pattern(0, kBacklog)) << "bytes lost, doubled or out of order";
    EXPECT_TRUE(sockets->Delivered(id, mark));
    EXPECT_EQ(sockets->QueuedBytes(id), 0u);

    // Still usable afterwards.
    got.clear();
    ASSERT_TRUE(sockets->Send(id, "after"));
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(fd, got) || got.size() >= 5; }));
    EXPECT_EQ(got, "after");
    EXPECT_TRUE(events.closed.empty());
}

TEST_P(SocketBackendTest, APeerGoneInTheMiddleOfABacklogIsClosedOnceAndItsSlotServesTheNext) {
    sockets->SetSendLimit(2 * kBacklog);
    int fd;
    const ConnectionId id = Accept(fd);
    ASSERT_NE(id, net::kNoConnection);
    QueuePattern(id, kBacklog);
    std::string got;
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(fd, got) || got.size() >= 100000; }, 10000));
    linger reset{1, 0};  // gone with a reset, in the middle of the stream
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    Forget(fd);
    ASSERT_TRUE(PumpUntil([&] { return events.closed.count(id) > 0; }, 10000));
    EXPECT_FALSE(sockets->IsOpen(id));
    EXPECT_FALSE(sockets->Send(id, "late"));
    EXPECT_EQ(sockets->OpenConnections(), 0u);

    // The next connection (maybe in the same slot) sees none of the old one's bytes.
    int next;
    const ConnectionId nextId = Accept(next);
    ASSERT_NE(nextId, net::kNoConnection);
    ASSERT_TRUE(sockets->Send(nextId, "fresh"));
    std::string nextGot;
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(next, nextGot) || nextGot.size() >= 5; }));
    PumpFor(20);
    ReadSome(next, nextGot);
    EXPECT_EQ(nextGot, "fresh");
    EXPECT_EQ(events.closed[id].size(), 1u) << "closed more than once";
    EXPECT_EQ(events.closed.count(nextId), 0u);
    EXPECT_TRUE(sockets->IsOpen(nextId));
}

TEST_P(SocketBackendTest, AQueueOverItsCapClosesWithOverflowOnceAndOthersGoOn) {
    constexpr std::size_t kLimit = 256 * 1024;
    sockets->SetSendLimit(kLimit);
    int stuckFd, otherFd;
    const ConnectionId stuck = Accept(stuckFd);
    const ConnectionId other = Accept(otherFd);
    ASSERT_NE(stuck, net::kNoConnection);
    ASSERT_NE(other, net::kNoConnection);
    // Sends across passes, some of them in the system's hands, until refused.
    const std::string piece(16 * 1024, 'q');
    uint64_t mark = 0;
    bool refused = false;
    for (int i = 0; i < 2000 && !refused; ++i) {
        if (!sockets->Send(stuck, piece)) refused = true;
        else mark = sockets->QueueEnd(stuck);
        if (i % 8 == 7) PumpFor(1);
    }
    ASSERT_TRUE(refused) << "the cap never applied";
    ASSERT_TRUE(PumpUntil([&] { return events.closed.count(stuck) > 0; }));
    EXPECT_EQ(events.closed[stuck], std::vector<CloseReason>{CloseReason::SendOverflow});
    EXPECT_TRUE(sockets->Delivered(stuck, mark)) << "a closed connection keeps nothing waiting";

    ASSERT_TRUE(sockets->Send(other, "still here"));
    std::string got;
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(otherFd, got) || got.size() >= 10; }));
    EXPECT_EQ(got, "still here");
    EXPECT_EQ(events.closed.count(other), 0u);
}

TEST_P(SocketBackendTest, PausedReadingHoldsTheBytesAndThePeersEndUntilResumed) {
    int pausedFd, otherFd;
    const ConnectionId paused = Accept(pausedFd);
    const ConnectionId other = Accept(otherFd);
    ASSERT_NE(paused, net::kNoConnection);
    sockets->PauseReading(paused, true);
    ASSERT_EQ(::send(pausedFd, "held", 4, MSG_NOSIGNAL), 4);
    ::shutdown(pausedFd, SHUT_WR);
    // Sent after the paused peer's bytes: once these arrive, those were there to read.
    ASSERT_EQ(::send(otherFd, "live", 4, MSG_NOSIGNAL), 4);
    ASSERT_TRUE(PumpUntil([&] { return events.received[other] == "live"; }));
    PumpFor(50);
    EXPECT_EQ(events.received.count(paused), 0u) << "read while paused";
    EXPECT_EQ(events.closed.count(paused), 0u) << "the end was seen while paused";

    sockets->PauseReading(paused, false);
    ASSERT_TRUE(PumpUntil([&] { return events.closed.count(paused) > 0; }));
    EXPECT_EQ(events.received[paused], "held") << "bytes lost at the end";
    EXPECT_EQ(events.closed[paused], std::vector<CloseReason>{CloseReason::PeerClosed});
}

TEST_P(SocketBackendTest, ThousandsOfConnectionsEachGetTheirOwnAnswer) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &raised);
    // Two descriptors a connection (both ends live in this process).
    const int count = static_cast<int>(std::min<rlim_t>(2000, (raised.rlim_cur - 200) / 2));
    ASSERT_GE(count, 500) << "too few descriptors for the test";
    events.echoTo = sockets.get();
    std::vector<int> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(ConnectToLoopback(sockets->ListeningPort()));
        fds.push_back(clients.back());
        if (i % 100 == 99) PumpFor(1);  // within the listen backlog
    }
    ASSERT_TRUE(PumpUntil([&] { return events.accepted.size() == static_cast<std::size_t>(count); }, 30000))
        << events.accepted.size();
    for (int i = 0; i < count; ++i) {
        const std::string text = "#" + std::to_string(i) + ";";
        ASSERT_EQ(::send(clients[i], text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }
    std::vector<std::string> answers(count);
    int complete = 0;
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < count; ++i) {
            const std::string want = "#" + std::to_string(i) + ";";
            if (answers[i].size() >= want.size()) continue;
            ReadSome(clients[i], answers[i]);
            if (answers[i].size() >= want.size()) ++complete;
        }
        return complete == count;
    }, 60000)) << complete << " of " << count;
    for (int i = 0; i < count; ++i) ASSERT_EQ(answers[i], "#" + std::to_string(i) + ";") << i;
    EXPECT_EQ(sockets->OpenConnections(), static_cast<std::size_t>(count));

    for (int fd : clients) Forget(fd);
    ASSERT_TRUE(PumpUntil([&] { return events.closedCount == static_cast<std::size_t>(count); }, 30000))
        << events.closedCount;
    EXPECT_EQ(sockets->OpenConnections(), 0u);
    for (const auto& [id, reasons] : events.closed) EXPECT_EQ(reasons, std::vector<CloseReason>{CloseReason::PeerClosed});
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Shared buffers: one buffer held by many queues, each writing it at its own
// pace, mixed with bytes of the connection's own.

net::SharedBytes SharedPattern(std::size_t from, std::size_t size) {
    return std::make_shared<const std::string>(Pattern(from, size));
}

// Reads `fd` until it has `size` bytes (or ends).
std::string ReadUpTo(int fd, std::size_t size) {
    std::string got;
    PumpUntil([&] { return !ReadSome(fd, got) || got.size() >= size; }, 20000);
    return got;
}

TEST_P(SocketBackendTest, AWriteThatStopsInsideASharedBufferResumesThere) {
    sockets->SetSendLimit(2 * kBacklog);
    int fd;
    const ConnectionId id = Accept(fd);
    ASSERT_NE(id, net::kNoConnection);
    constexpr std::size_t kHead = 1000, kTail = 3000;
    const net::SharedBytes shared = SharedPattern(kHead, kBacklog);
    ASSERT_TRUE(sockets->Send(id, Pattern(0, kHead)));
    ASSERT_TRUE(sockets->SendShared(id, shared));
    ASSERT_TRUE(sockets->Send(id, Pattern(kHead + kBacklog, kTail)));
    const std::size_t total = kHead + kBacklog + kTail;
    const uint64_t mark = sockets->QueueEnd(id);
    EXPECT_EQ(mark, total) << "a shared buffer counts in full";
    EXPECT_EQ(shared.use_count(), 2) << "queued by reference";
    // The peer does not read: the system takes a part, and the write stops
    // somewhere inside the shared buffer.
    ASSERT_TRUE(PumpUntil([&] { return sockets->QueuedBytes(id) < total; }));
    PumpFor(50);
    EXPECT_GT(sockets->QueuedBytes(id), kTail);
    EXPECT_FALSE(sockets->Delivered(id, mark));

    const std::string got = ReadUpTo(fd, total);
    ASSERT_EQ(got.size(), total);
    EXPECT_TRUE(got == Pattern(0, total)) << "bytes lost, doubled or out of order";
    ASSERT_TRUE(PumpUntil([&] { return sockets->Delivered(id, mark); }));
    ASSERT_TRUE(PumpUntil([&] { return shared.use_count() == 1; })) << "the queue kept the buffer once sent";
}

TEST_P(SocketBackendTest, OneSharedBufferReachesManyWhileOneOfThemDoesNotRead) {
    sockets->SetSendLimit(2 * kBacklog);
    constexpr int kReaders = 12;
    constexpr std::size_t kSize = kBacklog;
    const net::SharedBytes shared = SharedPattern(0, kSize);
    std::vector<int> fd(kReaders + 1);
    std::vector<ConnectionId> ids;
    for (int& f : fd) {
        ids.push_back(Accept(f));
        ASSERT_NE(ids.back(), net::kNoConnection);
    }
    for (ConnectionId id : ids) {
        ASSERT_TRUE(sockets->SendShared(id, shared));
        ASSERT_TRUE(sockets->Send(id, "end"));
    }
    EXPECT_EQ(shared.use_count(), 1 + kReaders + 1) << "copied instead of shared";
    const std::string want = Pattern(0, kSize) + "end";
    std::vector<std::string> got(kReaders);
    ASSERT_TRUE(PumpUntil([&] {
        bool all = true;
        for (int i = 0; i < kReaders; ++i) {
            if (got[i].size() < want.size()) ReadSome(fd[i], got[i]);
            all = all && got[i].size() >= want.size();
        }
        return all;
    }, 30000));
    for (int i = 0; i < kReaders; ++i) EXPECT_TRUE(got[i] == want) << "reader " << i;
    // Only the stalled one still holds it, and it is still whole for it.
    ASSERT_TRUE(PumpUntil([&] { return shared.use_count() == 2; }));
    const ConnectionId slow = ids.back();
    EXPECT_GT(sockets->QueuedBytes(slow), 0u);
    EXPECT_TRUE(ReadUpTo(fd.back(), want.size()) == want);
    EXPECT_TRUE(events.closed.empty());
}

// A connection closed while the system still holds a write from a shared
// buffer: the buffer stays alive until the system gives the write back, then
// goes, and the slot serves the next connection.
TEST_P(SocketBackendTest, AConnectionClosedWithASharedBufferInTheSystemsHandsLetsGoOfIt) {
    sockets->SetSendLimit(2 * kBacklog);
    int fd;
    const ConnectionId id = Accept(fd);
    ASSERT_NE(id, net::kNoConnection);
    net::SharedBytes shared = SharedPattern(0, kBacklog);
    const std::weak_ptr<const std::string> watch = shared;
    ASSERT_TRUE(sockets->SendShared(id, shared));
    ASSERT_TRUE(PumpUntil([&] { return sockets->QueuedBytes(id) < kBacklog; }));
    PumpFor(20);  // the rest waits in a write the system holds
    shared.reset();
    EXPECT_FALSE(watch.expired()) << "the buffer went while queued";
    sockets->Close(id);
    ASSERT_TRUE(PumpUntil([&] { return events.closed.count(id) > 0; }));
    std::string got;
    ReadSome(fd, got);  // lets the system finish (or fail) the write it holds
    Forget(fd);
    ASSERT_TRUE(PumpUntil([&] { return watch.expired(); }, 10000)) << "the buffer outlived its connection";

    int next;
    const ConnectionId nextId = Accept(next);
    ASSERT_NE(nextId, net::kNoConnection);
    ASSERT_TRUE(sockets->SendShared(nextId, SharedPattern(0, 100000)));
    EXPECT_TRUE(ReadUpTo(next, 100000) == Pattern(0, 100000));
}

// A shared buffer counts in full against the cap, in the queue and in a
// reserved place alike; a small one is copied (and still counts the same).
TEST_P(SocketBackendTest, SharedBuffersCountInFullAgainstTheCapAndKeepTheirTurn) {
    constexpr std::size_t kLimit = 256 * 1024;
    sockets->SetSendLimit(kLimit);
    int fd;
    const ConnectionId id = Accept(fd);
    ASSERT_NE(id, net::kNoConnection);
    struct Case {
        std::size_t size;
        long references;  // while queued twice, the test's own included
    };
    const Case cases[] = {{net::SendQueue::kShareFrom - 1, 1}, {net::SendQueue::kShareFrom, 3}, {100000, 3}};
    std::string want;
    for (const Case& c : cases) {
        const net::SharedBytes shared = SharedPattern(want.size(), c.size);
        const uint64_t before = sockets->QueueEnd(id);
        const uint64_t place = sockets->Reserve(id);
        ASSERT_TRUE(sockets->SendShared(id, shared)) << c.size;  // behind the place
        sockets->FillShared(id, place, shared);
        EXPECT_EQ(shared.use_count(), c.references) << c.size;
        EXPECT_EQ(sockets->QueueEnd(id) - before, 2 * c.size) << c.size;
        want += *shared + *shared;
    }
    ASSERT_EQ(ReadUpTo(fd, want.size()), want);

    // With nothing read, the queue holds up to the cap, shared bytes counted in full.
    const net::SharedBytes big = SharedPattern(0, kLimit / 2 + 1);
    const uint64_t place = sockets->Reserve(id);
    sockets->FillShared(id, place, big);
    EXPECT_EQ(sockets->QueuedBytes(id), big->size());
    EXPECT_FALSE(sockets->SendShared(id, big)) << "two halves and a byte over the cap";
    ASSERT_TRUE(PumpUntil([&] { return events.closed.count(id) > 0; }));
    EXPECT_EQ(events.closed[id], std::vector<CloseReason>{CloseReason::SendOverflow});
}

// A stand-in for an encrypting layer: ready once the peer says "H" (and is
// answered "h"), bytes flipped by XOR both ways, "BYE" as its farewell.
constexpr char kFlip = 0x20;
std::string Flipped(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch ^= kFlip;
    return out;
}

class FlipHook : public net::IoHook {
public:
    Result Receive(std::string_view in, std::string& plain, std::string& wire) override {
        if (!ready_ && !in.empty()) {
            if (in[0] != 'H') return Result::Failed;
            ready_ = true;
            wire += "h";
            in.remove_prefix(1);
        }
        plain += Flipped(in);
        return Result::Ok;
    }
    Result Seal(std::string_view plain, std::size_t& taken, std::string& wire) override {
        taken = ready_ ? plain.size() : 0;
        wire += Flipped(plain.substr(0, taken));
        return Result::Ok;
    }
    void Shutdown(std::string& wire) override { wire += "BYE"; }
    bool Ready() const override { return ready_; }

private:
    bool ready_ = false;
};

struct FlipHooks : net::IoHookFactory {
    std::unique_ptr<net::IoHook> NewHook(const std::string&, int) override { return std::make_unique<FlipHook>(); }
    std::chrono::milliseconds ReadyTime() const override { return std::chrono::seconds(30); }
};

TEST_P(SocketBackendTest, HookedConnectionsCarryTheirWireFormBothWaysAndSayGoodbye) {
    FlipHooks hooks;
    std::string error;
    ASSERT_TRUE(sockets->Listen(0, error, &hooks)) << error;
    sockets->SetSendLimit(2 * kBacklog);
    const int fd = ConnectToLoopback(sockets->ListeningPort(&hooks));
    fds.push_back(fd);
    ASSERT_EQ(::send(fd, "H", 1, MSG_NOSIGNAL), 1);
    std::string got;
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(fd, got) || !got.empty(); }));
    EXPECT_EQ(got, "h");
    ASSERT_TRUE(PumpUntil([&] { return !events.accepted.empty(); }));
    const ConnectionId id = events.accepted.back();

    const std::string hello = Flipped("hello");
    ASSERT_EQ(::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL), 5);
    ASSERT_TRUE(PumpUntil([&] { return events.received[id] == "hello"; }));

    // Several sealed chunks, more than the socket takes at once, the end of
    // them from a buffer shared with other queues.
    constexpr std::size_t kOwn = 2u << 20, kShared = 1u << 20, kSize = kOwn + kShared;
    QueuePattern(id, kOwn);
    ASSERT_TRUE(sockets->SendShared(id, SharedPattern(kOwn, kShared)));
    const uint64_t mark = sockets->QueueEnd(id);
    got.clear();
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(fd, got) || got.size() >= kSize; }, 20000)) << got.size();
    ASSERT_EQ(got.size(), kSize);
    EXPECT_TRUE(got == Flipped(Pattern(0, kSize))) << "wire bytes lost, doubled or out of order";
    ASSERT_TRUE(PumpUntil([&] { return sockets->Delivered(id, mark); }));
    EXPECT_EQ(sockets->QueuedBytes(id), 0u);

    // A last message, the farewell, then the end.
    got.clear();
    ASSERT_TRUE(sockets->Send(id, "last"));
    sockets->Close(id);
    ASSERT_TRUE(PumpUntil([&] { return !ReadSome(fd, got); }));
    EXPECT_EQ(got, Flipped("last") + "BYE");
    EXPECT_EQ(events.closed[id], std::vector<CloseReason>{CloseReason::LocalClose});
}

INSTANTIATE_TEST_SUITE_P(Backends, SocketBackendTest, ::testing::Values(BackendChoice::Uring, BackendChoice::Epoll),
                         [](const auto& info) { return std::string(info.param == BackendChoice::Uring ? "io_uring" : "epoll"); });

// Makes io_uring_setup fail with EPERM for the calling thread, the way a
// container's system-call filter does.
bool RefuseIoUringInThisThread() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

struct NoSink : net::BackendSink {
    net::Connection* Slot(uint32_t) override { return nullptr; }
    void ListenerReady(uint32_t) override {}
    void Received(net::Connection&, const char*, std::size_t) override {}
    void ReadEnded(net::Connection&, int) override {}
    void Wrote(net::Connection&, std::size_t) override {}
    void SendFailed(net::Connection&, int) override {}
    void Released(net::Connection&) override {}
};

TEST(SocketBackendChoice, EpollTakesOverWhereTheSystemRefusesIoUring) {
    bool filtered = false;
    std::string name, note;
    // In a thread of its own: the filter stays with that thread.
    std::thread([&] {
        filtered = RefuseIoUringInThisThread();
        NoSink sink;
        auto backend = net::MakeSocketBackend(sink, BackendChoice::Uring, note);
        name = backend->Name();
    }).join();
    ASSERT_TRUE(filtered) << "no system-call filter here";
    EXPECT_EQ(name, "epoll");
    EXPECT_NE(note.find("io_uring refused"), std::string::npos) << note;
}

TEST(SocketBackendChoice, TheEnvironmentCanAskForEpoll) {
    TestApp();
    const char* old = std::getenv("QUORIX_SOCKET_BACKEND");
    const std::string saved = old ? old : "";
    ::setenv("QUORIX_SOCKET_BACKEND", "epoll", 1);
    Events events;
    net::SocketEngine sockets(events);
    if (old) ::setenv("QUORIX_SOCKET_BACKEND", saved.c_str(), 1);
    else ::unsetenv("QUORIX_SOCKET_BACKEND");
    EXPECT_STREQ(sockets.BackendName(), "epoll");
    EXPECT_TRUE(sockets.BackendNote().empty()) << sockets.BackendNote();
}

}  // namespace
}  // namespace quorix::testing
