// The io_uring backend: every connection keeps one receive request with the
// system, which picks a buffer from a shared ring when bytes arrive, and a
// pass's writes and renewed receives leave in one system call. The Qt loop
// watches the ring's descriptor, readable while completions wait.

#include "server/core/net/connection.h"
#include "server/core/net/socket_backend.h"

#include <liburing.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace quorix::net {

namespace {

constexpr unsigned kSubmissionEntries = 4096;
// Every open connection holds a receive and maybe a write; a small ring
// would hold back completions (the system keeps them, at a cost).
constexpr unsigned kCompletionEntries = 16384;
constexpr unsigned kReadBuffers = 128;  // a power of two
constexpr std::size_t kReadBufferSize = 16 * 1024;
constexpr std::size_t kReadBufferBytes = kReadBuffers * kReadBufferSize;
constexpr uint16_t kBufferGroup = 1;
constexpr int kCompletionsPerPoll = 4096;
constexpr int kExitWaitRounds = 100;  // 10 ms each

// A request's tag: its kind in the low bits, then the connection's slot
// (or the listener's generation).
enum Op : uint64_t { kRecv = 0, kSend = 1, kListen = 2, kIgnore = 3 };
constexpr int kOpBits = 2;
constexpr uint64_t kOpMask = (1u << kOpBits) - 1;
constexpr std::size_t kRingBytes = kReadBuffers * sizeof(io_uring_buf);
uint64_t Tag(Op op, uint64_t index) { return (index << kOpBits) | op; }

class UringBackend : public SocketBackend {
public:
    explicit UringBackend(BackendSink& sink) : sink_(sink) {}

    bool Init(std::string& error) {
        // Completions run when this thread next enters the system rather
        // than interrupting it (a running server is not kicked from another
        // core for each one); a sleeping one is still woken.
        io_uring_params params{};
        params.flags = IORING_SETUP_CQSIZE | IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN;
        params.cq_entries = kCompletionEntries;
        int rc = io_uring_queue_init_params(kSubmissionEntries, &ring_, &params);
        if (rc == -EINVAL) {  // an older kernel without the extra flags
            params = io_uring_params{};
            params.flags = IORING_SETUP_CQSIZE;
            params.cq_entries = kCompletionEntries;
            rc = io_uring_queue_init_params(kSubmissionEntries, &ring_, &params);
        }
        if (rc < 0) {
            error = std::string("io_uring_queue_init: ") + std::strerror(-rc);
            return false;
        }
        ringReady_ = true;
        if (!(params.features & IORING_FEAT_NODROP)) {
            error = "io_uring without IORING_FEAT_NODROP";
            return false;
        }
        // The shared receive buffers, handed to the system through a ring
        // (mapped, so pages no read has used cost nothing).
        void* ring = ::mmap(nullptr, kRingBytes, PROT_READ | PROT_WRITE, MAP_ANONYMOUS | MAP_PRIVATE, -1, 0);
        void* buffers = ::mmap(nullptr, kReadBufferBytes, PROT_READ | PROT_WRITE, MAP_ANONYMOUS | MAP_PRIVATE, -1, 0);
        if (ring != MAP_FAILED) bufRing_ = static_cast<io_uring_buf_ring*>(ring);
        if (buffers != MAP_FAILED) buffers_ = static_cast<char*>(buffers);
        if (!bufRing_ || !buffers_) {
            error = std::string("mmap: ") + std::strerror(errno);
            return false;
        }
        io_uring_buf_ring_init(bufRing_);
        io_uring_buf_reg reg{};
        reg.ring_addr = reinterpret_cast<uint64_t>(bufRing_);
        reg.ring_entries = kReadBuffers;
        reg.bgid = kBufferGroup;
        rc = io_uring_register_buf_ring(&ring_, &reg, 0);
        if (rc < 0) {
            error = std::string("io_uring_register_buf_ring: ") + std::strerror(-rc);
            return false;
        }
        bufRingRegistered_ = true;
        for (unsigned i = 0; i < kReadBuffers; ++i) GiveBack(static_cast<uint16_t>(i));
        return true;
    }

    ~UringBackend() override {
        if (ringReady_) {
            // The system may still read queued writes and fill receive
            // buffers: take every request back before the memory goes.
            if (inFlight_ > 0) {
                io_uring_sqe* sqe = Sqe();
                io_uring_prep_cancel(sqe, nullptr, IORING_ASYNC_CANCEL_ANY);
                io_uring_sqe_set_data64(sqe, Tag(kIgnore, 0));
                io_uring_submit(&ring_);
            }
            for (int i = 0; i < kExitWaitRounds && inFlight_ > 0; ++i) {
                __kernel_timespec wait{0, 10 * 1000 * 1000};
                io_uring_cqe* cqe = nullptr;
                if (io_uring_wait_cqe_timeout(&ring_, &cqe, &wait) != 0) continue;
                while (io_uring_peek_cqe(&ring_, &cqe) == 0 && cqe) {
                    const Op op = Op(cqe->user_data & kOpMask);
                    if (op == kRecv || op == kSend) --inFlight_;
                    io_uring_cqe_seen(&ring_, cqe);
                }
            }
            if (bufRingRegistered_) io_uring_unregister_buf_ring(&ring_, kBufferGroup);
            io_uring_queue_exit(&ring_);
        }
        if (bufRing_) ::munmap(bufRing_, kRingBytes);
        if (buffers_) ::munmap(buffers_, kReadBufferBytes);
    }

    const char* Name() const override { return "io_uring"; }
    int Descriptor() const override { return ring_.ring_fd; }

    void WatchListener(int fd, uint32_t index, bool watch) override {
        if (index >= listeners_.size()) listeners_.resize(index + 1);
        Watch& w = listeners_[index];
        if (watch) {
            if (w.fd >= 0) return;  // watched already
            w.fd = fd;
            ArmListener(w);
        } else if (w.fd >= 0) {
            io_uring_sqe* sqe = Sqe();
            io_uring_prep_poll_remove(sqe, w.tag);
            io_uring_sqe_set_data64(sqe, Tag(kIgnore, 0));
            w.fd = -1;
            w.tag = 0;
        }
        // The listener may be closed next: the system must let go of it first.
        io_uring_submit(&ring_);
    }

    void Opened(Connection& c) override { ArmRecv(c); }

    void ReadingChanged(Connection& c) override {
        if (c.readPaused) return;  // a receive under way finishes into `held`
        if (!c.held.empty() || c.heldEnd >= 0) {
            resumed_.push_back(c.Id());
        } else if (!c.recvArmed) {
            ArmRecv(c);
        }
    }

    void Write(Connection& c) override {
        if (c.sendBusy) return;  // its completion sends the rest
        if (c.InSystem() == 0) {
            if (c.RawQueued() == 0) return;
            c.TakeRaw(c.sending);
        }
        // The pieces and the message stay in the connection, and `sending`
        // keeps the bytes (shared ones too), until the system gives it back.
        io_uring_sqe* sqe = Sqe();
        const std::size_t pieces = c.sending.Gather(c.pieces, kSendPieces);
        if (pieces == 1) {
            io_uring_prep_send(sqe, c.fd, c.pieces[0].iov_base, c.pieces[0].iov_len, MSG_NOSIGNAL);
        } else {
            c.message = msghdr{};
            c.message.msg_iov = c.pieces;
            c.message.msg_iovlen = pieces;
            io_uring_prep_sendmsg(sqe, c.fd, &c.message, MSG_NOSIGNAL);
        }
        io_uring_sqe_set_data64(sqe, Tag(kSend, c.slot));
        c.sendBusy = true;
        ++c.inFlight;
        ++inFlight_;
    }

    bool Submit() override {
        if (io_uring_sq_ready(&ring_) > 0) io_uring_submit(&ring_);
        return io_uring_cq_ready(&ring_) > 0 || !resumed_.empty();
    }

    bool Poll() override {
        bool any = DeliverHeld();
        for (int i = 0; i < kCompletionsPerPoll; ++i) {
            io_uring_cqe* cqe = nullptr;
            if (io_uring_peek_cqe(&ring_, &cqe) != 0 || !cqe) break;
            // Copied and marked seen first: the handlers may come back here.
            const uint64_t tag = cqe->user_data;
            const int res = cqe->res;
            const unsigned flags = cqe->flags;
            io_uring_cqe_seen(&ring_, cqe);
            any = true;
            switch (Op(tag & kOpMask)) {
            case kRecv: OnRecv(static_cast<uint32_t>(tag >> kOpBits), res, flags); break;
            case kSend: OnSend(static_cast<uint32_t>(tag >> kOpBits), res); break;
            case kListen: OnListener(tag, res, flags); break;
            case kIgnore: break;
            }
        }
        return any;
    }

    bool Release(Connection& c) override {
        resumed_.erase(std::remove(resumed_.begin(), resumed_.end(), c.Id()), resumed_.end());
        if (c.inFlight == 0) {
            ::close(c.fd);
            ResetState(c);
            return true;
        }
        // Requests not yet handed over name the descriptor by number, which a
        // new connection may get once it is closed. The shutdown ends the
        // requests the system holds, which keep the socket alive till then.
        if (io_uring_sq_ready(&ring_) > 0) io_uring_submit(&ring_);
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
        c.parked = true;
        return false;
    }

private:
    io_uring_sqe* Sqe() {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
        while (!sqe) {  // full: hand over what is there and go on
            io_uring_submit(&ring_);
            sqe = io_uring_get_sqe(&ring_);
        }
        return sqe;
    }

    // A listener's watch: its tag changes with every arming, so the end of
    // an earlier one is told apart.
    struct Watch {
        int fd = -1;
        uint64_t tag = 0;
    };

    void ArmListener(Watch& w) {
        w.tag = Tag(kListen, ++listenerGeneration_);
        io_uring_sqe* sqe = Sqe();
        io_uring_prep_poll_multishot(sqe, w.fd, POLLIN);
        io_uring_sqe_set_data64(sqe, w.tag);
    }

    void ArmRecv(Connection& c) {
        io_uring_sqe* sqe = Sqe();
        io_uring_prep_recv(sqe, c.fd, nullptr, kReadBufferSize, 0);
        sqe->flags |= IOSQE_BUFFER_SELECT;
        sqe->buf_group = kBufferGroup;
        io_uring_sqe_set_data64(sqe, Tag(kRecv, c.slot));
        c.recvArmed = true;
        ++c.inFlight;
        ++inFlight_;
    }

    void GiveBack(uint16_t id) {
        io_uring_buf_ring_add(bufRing_, buffers_ + std::size_t{id} * kReadBufferSize, kReadBufferSize, id,
                              io_uring_buf_ring_mask(kReadBuffers), 0);
        io_uring_buf_ring_advance(bufRing_, 1);
    }

    // Counts a finished request; false when its connection is gone.
    bool Finished(Connection& c) {
        --c.inFlight;
        --inFlight_;
        if (c.open) return true;
        if (c.parked && c.inFlight == 0) {
            ResetState(c);
            sink_.Released(c);
        }
        return false;
    }

    void ResetState(Connection& c) {
        c.parked = c.recvArmed = c.sendBusy = false;
        c.sending.Reset();
        std::string().swap(c.held);
        c.heldEnd = -1;
    }

    void OnRecv(uint32_t slot, int res, unsigned flags) {
        Connection* c = sink_.Slot(slot);
        if (!c) return;
        c->recvArmed = false;
        const bool hasBuffer = res > 0 && (flags & IORING_CQE_F_BUFFER);
        const uint16_t buffer = static_cast<uint16_t>(flags >> IORING_CQE_BUFFER_SHIFT);
        if (!Finished(*c)) {
            if (hasBuffer) GiveBack(buffer);
            return;
        }
        if (res == -ENOBUFS || res == -EAGAIN || res == -EINTR) {
            ArmRecv(*c);
            return;
        }
        if (res <= 0) {
            const int end = res == 0 ? 0 : -res;
            if (c->readPaused) c->heldEnd = end;
            else sink_.ReadEnded(*c, end);
            return;
        }
        const char* data = buffers_ + std::size_t{buffer} * kReadBufferSize;
        const ConnectionId id = c->Id();
        if (c->readPaused) {
            c->held.append(data, static_cast<std::size_t>(res));
            GiveBack(buffer);
            return;
        }
        sink_.Received(*c, data, static_cast<std::size_t>(res));
        GiveBack(buffer);
        // The handler may have paused, closed or even replaced the connection.
        if (c->open && c->Id() == id && !c->readPaused && !c->recvArmed) ArmRecv(*c);
    }

    void OnSend(uint32_t slot, int res) {
        Connection* c = sink_.Slot(slot);
        if (!c) return;
        c->sendBusy = false;
        if (!Finished(*c)) return;
        if (res == -EAGAIN || res == -EINTR) {
            Write(*c);
            return;
        }
        if (res <= 0) {
            sink_.SendFailed(*c, res == 0 ? 0 : -res);
            return;
        }
        c->sending.Consume(static_cast<std::size_t>(res));
        const ConnectionId id = c->Id();
        sink_.Wrote(*c, static_cast<std::size_t>(res));
        // The rest of a partial write, or what was queued meanwhile.
        if (c->open && c->Id() == id) Write(*c);
    }

    void OnListener(uint64_t tag, int res, unsigned flags) {
        const auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Watch& w) { return w.tag == tag; });
        if (it == listeners_.end() || it->fd < 0) return;  // an earlier watch
        const uint32_t index = static_cast<uint32_t>(it - listeners_.begin());
        if (res > 0) sink_.ListenerReady(index);
        // The handler may have closed the listeners or watched them anew.
        if (index < listeners_.size() && listeners_[index].tag == tag && listeners_[index].fd >= 0 &&
            !(flags & IORING_CQE_F_MORE))
            ArmListener(listeners_[index]);
    }

    // Hands over what was read while reading was paused.
    bool DeliverHeld() {
        if (resumed_.empty()) return false;
        std::vector<ConnectionId> resumed;
        resumed.swap(resumed_);
        for (ConnectionId id : resumed) {
            Connection* c = sink_.Slot(static_cast<uint32_t>(id));
            if (!c || !c->open || c->Id() != id || c->readPaused) continue;
            std::string held;
            held.swap(c->held);
            const int end = c->heldEnd;
            c->heldEnd = -1;
            if (!held.empty()) sink_.Received(*c, held.data(), held.size());
            if (!c->open || c->Id() != id) continue;
            if (end >= 0) sink_.ReadEnded(*c, end);
            else if (!c->readPaused && !c->recvArmed) ArmRecv(*c);
        }
        return true;
    }

    BackendSink& sink_;
    io_uring ring_{};
    bool ringReady_ = false;
    io_uring_buf_ring* bufRing_ = nullptr;
    bool bufRingRegistered_ = false;
    char* buffers_ = nullptr;
    std::vector<Watch> listeners_;
    uint64_t listenerGeneration_ = 0;
    std::size_t inFlight_ = 0;
    std::vector<ConnectionId> resumed_;
};

}  // namespace

std::unique_ptr<SocketBackend> MakeUringBackend(BackendSink& sink, std::string& error) {
    auto backend = std::make_unique<UringBackend>(sink);
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace quorix::net
