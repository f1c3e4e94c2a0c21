/*
 * Keeps a row of segments with a head index, so sent segments are not erased one by one. A small
 * emptied buffer of its own is kept in spare_ and reused by the next own segment or handed back by
 * Adopt.
 */
#include "server/core/net/send_queue.h"

#include <sys/uio.h>

#include <utility>

namespace quorix::net {

namespace {
// A row of segments that held a burst gives its memory back when drained.
constexpr std::size_t kKeepSegments = 8;
}  // namespace

SendQueue::Segment& SendQueue::OwnTail() {
    // The queue writes only into a last segment of its own; a shared segment is immutable, and
    // head_ at the end means the queue is empty.
    if (head_ < segments_.size() && !segments_.back().shared) return segments_.back();
    Segment& s = segments_.emplace_back();
    s.own = std::move(spare_);
    // The spare's capacity is kept, its contents dropped.
    s.own.clear();
    spare_ = std::string();
    return s;
}

// The busiest path (every small frame): onto the last segment when it is
// the queue's own.
void SendQueue::Append(std::string_view bytes) {
    if (bytes.empty()) return;
    OwnTail().own.append(bytes);
    size_ += bytes.size();
}

void SendQueue::Append(const SharedBytes& bytes) {
    if (!bytes || bytes->empty()) return;
    // Small shared buffers are copied into the queue's own bytes (kShareFrom).
    if (bytes->size() < kShareFrom) return Append(std::string_view(*bytes));
    segments_.push_back(Segment{bytes, std::string(), 0});
    size_ += bytes->size();
}

void SendQueue::Append(SendQueue&& other) {
    if (&other == this) return;
    for (std::size_t i = other.head_; i < other.segments_.size(); ++i) {
        Segment& s = other.segments_[i];
        const std::string_view bytes = s.Bytes();
        // Shared or large segments move whole; small own ones are copied, so they join this
        // queue's tail.
        if (s.shared || bytes.size() >= kShareFrom) {
            size_ += bytes.size();
            segments_.push_back(std::move(s));
        } else {
            Append(bytes);
        }
    }
    // The moved-from segments are still in `other`'s row.
    other.Clear();
}

void SendQueue::Adopt(std::string& bytes, std::size_t start) {
    if (start < bytes.size()) {
        size_ += bytes.size() - start;
        segments_.push_back(Segment{nullptr, std::move(bytes), start});
    }
    // `bytes` is refilled even when nothing was adopted.
    bytes = std::move(spare_);
    bytes.clear();
    spare_ = std::string();
}

std::string_view SendQueue::Front() const { return head_ < segments_.size() ? segments_[head_].Bytes() : std::string_view(); }

std::size_t SendQueue::Gather(iovec* pieces, std::size_t most) const {
    std::size_t n = 0;
    for (std::size_t i = head_; i < segments_.size() && n < most; ++i, ++n) {
        const std::string_view bytes = segments_[i].Bytes();
        pieces[n].iov_base = const_cast<char*>(bytes.data());
        pieces[n].iov_len = bytes.size();
    }
    return n;
}

void SendQueue::Consume(std::size_t n) {
    // With segments of 100 and 50 bytes, Consume(120) drops the first, leaving n at 20, then sets
    // the second's start to 20 (30 left).
    while (n > 0 && head_ < segments_.size()) {
        Segment& s = segments_[head_];
        const std::size_t left = s.Bytes().size();
        if (n >= left) {
            n -= left;
            size_ -= left;
            DropFront();
            continue;
        }
        s.start += n;
        size_ -= n;
        n = 0;
        if (!s.shared) CompactFront(s.own, s.start);
    }
}

void SendQueue::DropFront() {
    Segment& s = segments_[head_];
    // Only a small own buffer, bigger than the current spare, becomes the spare.
    if (!s.shared && s.own.capacity() <= kKeepQueueCapacity && spare_.capacity() < s.own.capacity())
        spare_ = std::move(s.own);
    s = Segment();
    if (++head_ < segments_.size()) {
        // The used front is erased only once it holds at least 8 segments and more than half the
        // row.
        if (head_ >= kKeepSegments && head_ > segments_.size() / 2) {
            segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        return;
    }
    // A drained row that held a burst gives its memory back.
    if (segments_.capacity() > kKeepSegments) std::vector<Segment>().swap(segments_);
    else segments_.clear();
    head_ = 0;
}

void SendQueue::Clear() {
    while (head_ < segments_.size()) DropFront();
    size_ = 0;
}

// Swapping with a fresh queue frees every buffer, the spare included.
void SendQueue::Reset() { SendQueue().Swap(*this); }

void SendQueue::Swap(SendQueue& other) noexcept {
    segments_.swap(other.segments_);
    std::swap(head_, other.head_);
    std::swap(size_, other.size_);
    spare_.swap(other.spare_);
}

}  // namespace quorix::net
