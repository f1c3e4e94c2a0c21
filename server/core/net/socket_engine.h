#pragma once
// The server's socket engine: non-blocking TCP driven by the Qt event loop
// through a single notifier on its backend's descriptor (io_uring, or epoll
// where the system refuses it), so a pass costs O(ready connections) however
// many are open. Writes are queued per connection and handed to the system
// once per connection and pass.
// Listeners take IPv6 and IPv4 alike. A listener may carry its connections
// through an I/O hook (see io_hook.h); the events upward are the same.

#include "server/core/net/io_hook.h"
#include "server/core/net/send_queue.h"
#include "server/core/net/socket_backend.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace quorix::net {

// Slot index in the low 32 bits, generation in the high 32: stale ids of
// closed connections never reach a newer connection in the same slot.
using ConnectionId = uint64_t;
inline constexpr ConnectionId kNoConnection = 0;

enum class CloseReason { PeerClosed, LocalClose, Error, SendOverflow, ListenerClosed };

class SocketEvents {
public:
    virtual ~SocketEvents() = default;
    virtual void OnAccepted(ConnectionId id, const std::string& address, int port) = 0;
    virtual void OnData(ConnectionId id, const char* data, std::size_t size) = 0;
    // After this the id is dead. `error` is the errno of a failed read/write
    // (0 when the close had no system error behind it).
    virtual void OnClosed(ConnectionId id, CloseReason reason, int error) = 0;
    // New connections cannot be taken (`error` is the errno of accept, say
    // EMFILE). Called once when that starts; connections that arrive
    // meanwhile are closed at once. OnAcceptResumed follows when one is
    // taken again.
    virtual void OnAcceptFailed(int error) {}
    virtual void OnAcceptResumed() {}
    // The pass is about to write what it queued (and again after each round
    // of writes while anything is left): the place for work that is cheaper
    // done once per pass than once per event.
    virtual void OnPassEnd() {}
};

class SocketEngine : public QObject, private BackendSink {
public:
    explicit SocketEngine(SocketEvents& events, QObject* parent = nullptr);
    // With a given backend instead of the one the environment names.
    SocketEngine(SocketEvents& events, BackendChoice backend, QObject* parent = nullptr);
    ~SocketEngine() override;

    // "io_uring" or "epoll".
    const char* BackendName() const;
    // Why the backend is not the one asked for (empty when it is).
    const std::string& BackendNote() const { return backendNote_; }

    // Opens a listening socket on all IPv6 and IPv4 addresses (IPv4 alone
    // where the machine has no IPv6; port 0: any free port, see
    // ListeningPort). Connections it accepts go through hooks made by
    // `hooks` (which must outlive the engine's connections): OnAccepted
    // comes once a hook is ready, and a connection closed before that is
    // never reported. False with `error` set when it cannot be bound.
    bool Listen(uint16_t port, std::string& error, IoHookFactory* hooks = nullptr);
    bool Listening() const { return !listeners_.empty(); }
    // The port of the listener with these hooks (nullptr: the plain one);
    // 0 when there is none.
    uint16_t ListeningPort(const IoHookFactory* hooks = nullptr) const;
    // Closes the listeners and every connection (each gets OnClosed).
    void CloseAll();

    // Queues bytes; they leave at the end of the current pass. False when the
    // connection is gone.
    bool Send(ConnectionId id, std::string_view bytes);
    // The same for a header and a body queued back to back (a frame built in
    // place, without a temporary copy).
    bool Send(ConnectionId id, std::string_view header, std::string_view body);
    // The same for bytes many connections share (a list sent to every
    // member): large ones are queued by reference, not copied, and count in
    // full against the connection's cap (SendQueue::kShareFrom).
    bool SendShared(ConnectionId id, const SharedBytes& bytes);
    // Sends what is queued, then closes. OnClosed follows within this pass.
    void Close(ConnectionId id);
    bool IsOpen(ConnectionId id) const;
    // Bytes queued for the connection and not yet sent.
    std::size_t QueuedBytes(ConnectionId id) const;
    // While paused the connection is not read (its sends still leave), so
    // the peer's bytes wait in the system's buffers.
    void PauseReading(ConnectionId id, bool paused);
    std::size_t OpenConnections() const { return openCount_; }

    // Bytes ever queued for the connection: the mark of the end of its queue
    // now. Delivered(id, mark) holds once everything before the mark has left
    // (or the connection is gone), so a caller can tell whether a message it
    // queued is still waiting.
    uint64_t QueueEnd(ConnectionId id) const;
    bool Delivered(ConnectionId id, uint64_t mark) const;

    // A place at the end of the connection's queue for bytes that are known
    // only later (say a list built once at the end of the pass): whatever is
    // queued after it waits behind it until Fill puts the bytes in (empty
    // bytes leave the place out). Returns 0 when the connection is gone.
    // Every place must be filled before the pass writes, or the connection
    // stalls behind it; a connection closed with places open sends what
    // follows them. Marks (QueueEnd) count an open place as empty.
    uint64_t Reserve(ConnectionId id);
    void Fill(ConnectionId id, uint64_t place, std::string_view bytes);
    // The same with bytes many connections share, as SendShared queues them.
    void FillShared(ConnectionId id, uint64_t place, const SharedBytes& bytes);
    // Runs a pass end (OnPassEnd and the writes) soon, even with nothing queued.
    void RequestFlush() { ScheduleFlush(); }

    // Unsent bytes above this close the connection (a client that stops reading).
    void SetSendLimit(std::size_t bytes) { sendLimit_ = bytes; }
    static constexpr std::size_t kDefaultSendLimit = 4u << 20;

    // Sends every queued byte now (end of a pass; also used before shutdown).
    void Flush();

private:
    struct Listener {
        int fd = -1;
        uint16_t port = 0;
        IoHookFactory* hooks = nullptr;
    };
    using Clock = std::chrono::steady_clock;
    template <class Put>
    bool Queue(ConnectionId id, std::size_t size, Put put);
    template <class Put>
    void FillWith(ConnectionId id, uint64_t place, std::size_t size, Put put);
    void OnReady();
    bool PollNested();
    void AcceptAll(const Listener& listener);
    bool RefuseOneWithReserve(int listenFd);
    void PauseAccepting();
    void WatchListeners(bool watch);
    void ReadThroughHook(Connection& c, const char* data, std::size_t size);
    void WriteOut(Connection& c);
    void Release(Connection& c);
    bool Seal(Connection& c);
    void SettleWrites(Connection& c);
    void MarkDirty(Connection& c);
    void SayGoodbye(Connection& c);
    void ArmReadyTimer();
    void OnReadyTimer();
    void Finish(Connection& c, CloseReason reason, int error);
    void ReapClosed();
    void ScheduleFlush();
    Connection* Find(ConnectionId id) const;

    // BackendSink
    Connection* Slot(uint32_t slot) override;
    void ListenerReady(uint32_t index) override;
    void Received(Connection& c, const char* data, std::size_t size) override;
    void ReadEnded(Connection& c, int error) override;
    void Wrote(Connection& c, std::size_t size) override;
    void SendFailed(Connection& c, int error) override;
    void Released(Connection& c) override;

    SocketEvents& events_;
    std::string backendNote_;
    std::unique_ptr<SocketBackend> backend_;
    std::vector<Listener> listeners_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* flushTimer_ = nullptr;
    QTimer* acceptTimer_ = nullptr;  // resumes accepting after a pause
    QTimer* readyTimer_ = nullptr;   // closes hooked connections not ready in time
    // Hooked connections not ready yet, by the time they must be.
    std::multimap<Clock::time_point, ConnectionId> readyDeadlines_;
    // Kept open so that, out of descriptors, one can be given up to take a
    // waiting connection and close it instead of leaving it (and the loop)
    // hanging.
    int reserveFd_ = -1;
    bool acceptFailing_ = false;
    std::vector<std::unique_ptr<Connection>> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> dirty_;    // slots with queued bytes
    std::vector<uint32_t> closing_;  // slots to close at the end of the pass
    std::vector<uint32_t> flushing_;  // spare lists of Flush and ReapClosed,
    std::vector<uint32_t> reaping_;   // kept to avoid an allocation per pass
    std::size_t openCount_ = 0;
    std::size_t sendLimit_ = kDefaultSendLimit;
    std::string plainBuffer_;  // what a hook made of one read
    bool inPass_ = false;
};

}  // namespace quorix::net
