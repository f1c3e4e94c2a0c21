#pragma once
// One connection as the socket engine and its backends share it: the
// engine owns the slot, the queue and the closing; a backend owns how the
// bytes move (its fields at the end).

#include "server/core/net/io_hook.h"
#include "server/core/net/send_queue.h"
#include "server/core/net/socket_engine.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorix::net {

// Pieces of the queue one write hands to the system at most.
inline constexpr std::size_t kSendPieces = 32;

// A reserved place in a queue and the bytes queued behind it.
struct QueuePlace {
    uint64_t place = 0;
    bool filled = false;
    SendQueue bytes;   // the fill, once there
    SendQueue behind;  // queued after the place
};

inline ConnectionId MakeId(uint32_t slot, uint32_t generation) { return (uint64_t{generation} << 32) | slot; }

struct Connection {
    int fd = -1;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool open = false;
    bool dirty = false;
    bool closing = false;
    bool readPaused = false;
    CloseReason closeReason = CloseReason::LocalClose;
    int closeError = 0;  // errno of the failed send behind an Error close
    // The layer above's bytes not yet handed on.
    SendQueue out;
    uint64_t queuedTotal = 0;  // bytes ever queued, and ever written
    uint64_t sentTotal = 0;
    // Places not yet released to `out`, in queue order (SocketEngine::Reserve).
    std::vector<QueuePlace> places;
    std::size_t placeBytes = 0;
    uint64_t lastPlace = 0;
    // A hooked connection: `out` holds the layer above's bytes, `wire` what
    // the hook made of them (and its own bytes) on the way to the socket.
    std::unique_ptr<IoHook> hook;
    bool announced = false;  // OnAccepted was called
    std::string wire;
    std::size_t wireStart = 0;
    uint64_t sealedTotal = 0;  // bytes of `out` handed to the hook
    std::string address;       // kept for the OnAccepted of a hooked connection
    int port = 0;
    // Bytes handed to the system and not yet sent (a backend that sends
    // after the call returns keeps them here, out of reach of new queueing).
    SendQueue sending;

    // Backend state.
    bool wantWrite = false;  // waiting for the socket to take more
    bool recvArmed = false;
    bool sendBusy = false;
    bool parked = false;     // closed, waiting for the system to give its requests back
    uint32_t inFlight = 0;   // requests the system still holds
    std::string held;        // read while paused, handed over on resume
    int heldEnd = -1;        // read end seen while paused (0 or errno), -1: none
    iovec pieces[kSendPieces]{};  // the write the system holds, gathered from `sending`
    msghdr message{};

    ConnectionId Id() const { return MakeId(slot, generation); }
    std::size_t InSystem() const { return sending.Size(); }
    std::size_t OutQueued() const { return out.Size(); }
    // Outgoing bytes not yet sent, by their form on the wire.
    std::size_t RawQueued() const { return (hook ? wire.size() - wireStart : OutQueued()) + InSystem(); }
    // The bytes a backend writes (the layer above's, or a hook's wire form),
    // not counting those handed to the system: up to `most` pieces from the
    // front; the number filled.
    std::size_t GatherRaw(iovec* into, std::size_t most) const;
    // The first `n` of them left.
    void ConsumeRaw(std::size_t n);
    // Moves them all to `into` (empty), for a write the system finishes later.
    void TakeRaw(SendQueue& into);
    // Every byte not yet sent, whatever its form.
    std::size_t Pending() const { return OutQueued() + wire.size() - wireStart + InSystem() + placeBytes; }
};

// Counts `n` bytes of `buffer` from `start` as gone; an emptied buffer gives
// its memory back if a burst made it big, and a long sent front is dropped.
inline void Consume(std::string& buffer, std::size_t& start, std::size_t n) {
    start += n;
    if (start < buffer.size()) return CompactFront(buffer, start);
    if (buffer.capacity() > kKeepQueueCapacity) std::string().swap(buffer);
    else buffer.clear();
    start = 0;
}

inline std::size_t Connection::GatherRaw(iovec* into, std::size_t most) const {
    if (!hook) return out.Gather(into, most);
    if (wire.size() == wireStart || most == 0) return 0;
    into[0].iov_base = const_cast<char*>(wire.data() + wireStart);
    into[0].iov_len = wire.size() - wireStart;
    return 1;
}

inline void Connection::ConsumeRaw(std::size_t n) {
    if (!hook) return out.Consume(n);
    Consume(wire, wireStart, n);
}

inline void Connection::TakeRaw(SendQueue& into) {
    if (!hook) return into.Swap(out);
    into.Adopt(wire, wireStart);
    wireStart = 0;
}

}  // namespace quorix::net
