#pragma once
// The server's socket engine: non-blocking TCP on one epoll set, driven by the
// Qt event loop through a single notifier on the epoll descriptor, so a pass
// costs O(ready connections) however many are open. Writes are queued per
// connection and leave in one system call per connection and pass.

#include <QObject>

#include <cstdint>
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

class SocketEngine : public QObject {
public:
    explicit SocketEngine(SocketEvents& events, QObject* parent = nullptr);
    ~SocketEngine() override;

    // Opens the listening socket on all IPv4 addresses (port 0: any free
    // port, see ListeningPort). False with `error` set when it cannot be bound.
    bool Listen(uint16_t port, std::string& error);
    bool Listening() const { return listenFd_ >= 0; }
    uint16_t ListeningPort() const { return listenPort_; }
    // Closes the listener and every connection (each gets OnClosed).
    void CloseAll();

    // Queues bytes; they leave at the end of the current pass. False when the
    // connection is gone.
    bool Send(ConnectionId id, std::string_view bytes);
    // The same for a header and a body queued back to back (a frame built in
    // place, without a temporary copy).
    bool Send(ConnectionId id, std::string_view header, std::string_view body);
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
    // Runs a pass end (OnPassEnd and the writes) soon, even with nothing queued.
    void RequestFlush() { ScheduleFlush(); }

    // Unsent bytes above this close the connection (a client that stops reading).
    void SetSendLimit(std::size_t bytes) { sendLimit_ = bytes; }
    static constexpr std::size_t kDefaultSendLimit = 4u << 20;

    // Sends every queued byte now (end of a pass; also used before shutdown).
    void Flush();

private:
    struct Connection;
    void OnEpollReady();
    void AcceptAll();
    bool RefuseOneWithReserve();
    void PauseAccepting();
    void UpdateInterest(Connection& c);
    void ReadFrom(Connection& c);
    void WriteOut(Connection& c);
    void Release(Connection& c);
    void Finish(Connection& c, CloseReason reason, int error);
    void ReapClosed();
    void ScheduleFlush();
    Connection* Find(ConnectionId id) const;

    SocketEvents& events_;
    int epollFd_ = -1;
    int listenFd_ = -1;
    uint16_t listenPort_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* flushTimer_ = nullptr;
    QTimer* acceptTimer_ = nullptr;  // resumes accepting after a pause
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
    std::string readBuffer_;
    bool inPass_ = false;
};

}  // namespace quorix::net
