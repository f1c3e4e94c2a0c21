#pragma once
// A connection's outgoing bytes as a row of segments: bytes of its own, or
// a buffer many connections share (the same member list queued to thousands
// of members) held by reference, so the bytes are stored once however many
// queues hold them. A shared buffer is immutable: whoever holds a reference
// may read it until it lets go, and a write the system finishes later stays
// valid as long as the queue handing it over keeps the segment.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct iovec;

namespace quorix::net {

using SharedBytes = std::shared_ptr<const std::string>;

// A queue that once held a burst (a member list, a file chunk) gives its
// memory back when drained, so thousands of connections that each met one
// now and then stay small; everyday traffic (a few frames of a few hundred
// bytes per pass) fits below this and keeps its buffer.
inline constexpr std::size_t kKeepQueueCapacity = 4 * 1024;

// A buffer whose sent front is this long, and more than half of it, has its
// rest moved down, so a buffer written to as fast as it drains does not
// grow without end.
inline constexpr std::size_t kCompactOver = 64 * 1024;
inline void CompactFront(std::string& buffer, std::size_t& start) {
    if (start <= kCompactOver || start <= buffer.size() / 2) return;
    buffer.erase(0, start);
    start = 0;
}

class SendQueue {
public:
    // Shared buffers smaller than this are copied: a segment of its own
    // costs a reference count, a slot in the row and one more piece per
    // system call, more than copying a few hundred bytes, and small copies
    // run together into the queue's own bytes, so they leave in one piece.
    // Above it the copy costs more than the segment (and the memory is what
    // sharing saves: a list of a big channel is tens of kilobytes).
    static constexpr std::size_t kShareFrom = 2048;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    void Append(std::string_view bytes);
    void Append(const SharedBytes& bytes);
    // Moves every segment of `other` to the end of this queue.
    void Append(SendQueue&& other);
    // Takes `bytes` (from `start` on) as a segment without copying;
    // `bytes` is left empty, with a spare buffer if the queue had one.
    void Adopt(std::string& bytes, std::size_t start);

    // The first segment's bytes not yet consumed.
    std::string_view Front() const;
    // Up to `most` pieces of the queue from its front, for one gathering
    // write; the number filled.
    std::size_t Gather(iovec* pieces, std::size_t most) const;
    // Counts the first `n` bytes as gone (n <= Size()).
    void Consume(std::size_t n);
    // Forgets every byte; a small buffer of its own is kept for reuse.
    void Clear();
    // Forgets every byte and gives every buffer back.
    void Reset();
    void Swap(SendQueue& other) noexcept;

private:
    struct Segment {
        SharedBytes shared;  // set: the bytes are shared, else `own`
        std::string own;
        std::size_t start = 0;
        std::string_view Bytes() const {
            const std::string& b = shared ? *shared : own;
            return std::string_view(b).substr(start);
        }
    };
    Segment& OwnTail();
    void DropFront();

    std::vector<Segment> segments_;
    std::size_t head_ = 0;  // segments_[head_..] are queued
    std::size_t size_ = 0;
    std::string spare_;     // an emptied small buffer, for the next bytes
};

}  // namespace quorix::net
