#pragma once
// One connection as the socket engine and its backends share it: the
// engine owns the slot, the queue and the closing; a backend owns how the
// bytes move (its fields at the end).

#include "server/core/net/io_hook.h"
#include "server/core/net/socket_engine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorix::net {

// A queue that once held a burst (say the member lists of a big channel)
// gives its memory back when drained, so thousands of idle connections stay
// small; everyday traffic fits below this and keeps its buffer.
inline constexpr std::size_t kKeepQueueCapacity = 16 * 1024;

// A reserved place in a queue and the bytes queued behind it.
struct QueuePlace {
    uint64_t place = 0;
    bool filled = false;
    std::string bytes;   // the fill, once there
    std::string behind;  // queued after the place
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
    // The layer above's bytes not yet handed on: out[outStart..].
    std::string out;
    std::size_t outStart = 0;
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
    std::string sending;
    std::size_t sendingStart = 0;

    // Backend state.
    bool wantWrite = false;  // waiting for the socket to take more
    bool recvArmed = false;
    bool sendBusy = false;
    bool parked = false;     // closed, waiting for the system to give its requests back
    uint32_t inFlight = 0;   // requests the system still holds
    std::string held;        // read while paused, handed over on resume
    int heldEnd = -1;        // read end seen while paused (0 or errno), -1: none

    ConnectionId Id() const { return MakeId(slot, generation); }
    // The bytes a backend writes: the layer above's, or a hook's wire form.
    std::string& Raw() { return hook ? wire : out; }
    std::size_t& RawStart() { return hook ? wireStart : outStart; }
    std::size_t InSystem() const { return sending.size() - sendingStart; }
    std::size_t OutQueued() const { return out.size() - outStart; }
    // Outgoing bytes not yet sent, by their form on the wire.
    std::size_t RawQueued() const { return (hook ? wire.size() - wireStart : OutQueued()) + InSystem(); }
    // Every byte not yet sent, whatever its form.
    std::size_t Pending() const { return OutQueued() + wire.size() - wireStart + InSystem() + placeBytes; }
};

// Counts `n` bytes of `buffer` from `start` as gone; an emptied buffer gives
// its memory back if a burst made it big.
inline void Consume(std::string& buffer, std::size_t& start, std::size_t n) {
    start += n;
    if (start < buffer.size()) return;
    if (buffer.capacity() > kKeepQueueCapacity) std::string().swap(buffer);
    else buffer.clear();
    start = 0;
}

}  // namespace quorix::net
