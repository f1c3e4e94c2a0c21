/*
 * Decides, for each complete request waiting on a connection, whether it is handled now, later, or
 * treated as a flood. Admit checks in this order: an existing wait or hold, unread answers, the
 * per-pass limit, and then a token bucket refilled at rate_ up to kRequestBurst. A connection told
 * Later is parked with its reason, and one single-shot timer calls resume_ for each whose reason
 * has passed. Hold and Release bracket a time in which the connection takes nothing, and Forget
 * drops its state.
 */
#include "server/core/flood/request_pacer.h"

#include "protocol/codes.h"
#include "server/core/abuse_limits.h"

#include <QTimer>

#include <algorithm>
#include <vector>

namespace quorix::server {

namespace {

// A file travels as one chunk request per 10 000 bytes, each asked for by
// the receiver after the last was written: paced like typed requests, a
// transfer would crawl at the steady rate. Chunks still count towards the
// work of a pass and wait while their answers are unread.
bool IsFileChunk(std::string_view bytes) {
    // A frame no longer than its header has no code byte to read.
    if (bytes.size() <= protocol::kFrameHeaderSize) return false;
    const auto code = static_cast<protocol::RequestCode>(static_cast<std::uint8_t>(bytes[protocol::kFrameHeaderSize]));
    return code == protocol::RequestCode::SFILE || code == protocol::RequestCode::RFILE;
}

}  // namespace

// Counts whole frames from the start, stopping at atMost or at the first incomplete frame. Asking
// for one more than the limit shows whether the limit is passed without walking a huge backlog.
std::size_t CompleteFrames(std::string_view bytes, std::size_t atMost) {
    std::size_t count = 0;
    while (count < atMost) {
        const std::size_t size = protocol::WholeFrameSize(bytes);
        if (size == 0) break;
        bytes.remove_prefix(size);
        ++count;
    }
    return count;
}

RequestPacer::RequestPacer(net::SocketEngine& sockets, Resume resume, QObject* parent)
    : QObject(parent), sockets_(sockets), resume_(std::move(resume)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

RequestPacer::Admission RequestPacer::Admit(net::ConnectionId id, const protocol::FrameReader& buffer,
                                            int handledThisCall) {
    const Clock::time_point now = Clock::now();
    // A connection seen for the first time starts with a full burst.
    auto [it, fresh] = states_.try_emplace(id);
    State& s = it->second;
    if (fresh) {
        s.tokens = limits::kRequestBurst;
        s.refilled = now;
    }
    // Incomplete or broken input is the caller's to handle; only a request
    // that is there to be handled costs anything.
    if (protocol::WholeFrameSize(buffer.Pending()) == 0) {
        // A backlog pause ends as soon as no complete request is left.
        if (s.backlogPaused) {
            s.backlogPaused = false;
            sockets_.PauseReading(id, false);
        }
        return Admission::Take;
    }
    const auto flooding = [&buffer] {
        return buffer.Buffered() > limits::kMostWaitingBytes ||
               CompleteFrames(buffer.Pending(), limits::kMostWaitingRequests + 1) > limits::kMostWaitingRequests;
    };
    // While it waits on the rate, only the amount piling up decides between flooding and waiting
    // longer.
    if (s.wait == Wait::Rate) return flooding() ? Admission::Flood : Admission::Later;
    if (s.wait != Wait::None || s.held) return Admission::Later;
    if (sockets_.QueuedBytes(id) > limits::kPauseReadingAbove) {
        // Its answers are not being read: take nothing more until they are.
        sockets_.PauseReading(id, true);
        return Park(id, s, Wait::Unread);
    }
    if (handledThisCall >= limits::kRequestsPerPass) {
        // More waiting than is worth holding: the rest stays with the system
        // until this is worked off.
        if (!s.backlogPaused && buffer.Buffered() > limits::kMostWaitingBytes) {
            s.backlogPaused = true;
            sockets_.PauseReading(id, true);
        }
        return Park(id, s, Wait::NextPass);
    }
    // A rate of zero or less turns the bucket off.
    if (rate_ <= 0 || IsFileChunk(buffer.Pending())) return Admission::Take;

    const double elapsed = std::chrono::duration<double>(now - s.refilled).count();
    // For example, with rate_ 5 and 0.3 tokens left, 0.2 s later the bucket holds 1.3. One request
    // is taken and 0.3 tokens remain.
    s.tokens = std::min(limits::kRequestBurst, s.tokens + elapsed * rate_);
    s.refilled = now;
    if (s.tokens >= 1) {
        s.tokens -= 1;
        return Admission::Take;
    }
    if (flooding()) return Admission::Flood;
    // This is the time until a whole token is back: with 0.4 tokens at rate 5, it is 0.12 s.
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>((1 - s.tokens) / rate_));
    Park(id, s, Wait::Rate, now + wait);
    // Throttled is returned only for the first rate wait of a connection; every later one is a
    // plain Later.
    if (s.throttledBefore) return Admission::Later;
    s.throttledBefore = true;
    return Admission::Throttled;
}

// The due time matters only for Wait::Rate; OnTimer ignores it for the other waits.
RequestPacer::Admission RequestPacer::Park(net::ConnectionId id, State& s, Wait wait, Clock::time_point due) {
    s.wait = wait;
    s.due = due;
    parked_.insert(id);
    Schedule(wait == Wait::NextPass);
    return Admission::Later;
}

void RequestPacer::Hold(net::ConnectionId id) {
    auto [it, fresh] = states_.try_emplace(id);
    if (fresh) {
        it->second.tokens = limits::kRequestBurst;
        it->second.refilled = Clock::now();
    }
    // Holding does not park the connection. Release puts it on the next pass, unless it is already
    // waiting for another reason.
    it->second.held = true;
}

void RequestPacer::Release(net::ConnectionId id) {
    auto it = states_.find(id);
    if (it == states_.end() || !it->second.held) return;
    it->second.held = false;
    if (it->second.wait == Wait::None) Park(id, it->second, Wait::NextPass);
}

bool RequestPacer::Held(net::ConnectionId id) const {
    auto it = states_.find(id);
    return it != states_.end() && it->second.held;
}

void RequestPacer::Forget(net::ConnectionId id) {
    auto it = states_.find(id);
    if (it == states_.end()) return;
    parked_.erase(id);
    states_.erase(it);
}

void RequestPacer::ForgetAll() {
    states_.clear();
    parked_.clear();
    timer_->stop();
}

void RequestPacer::Schedule(bool nextPass) {
    if (parked_.empty()) {
        timer_->stop();
        return;
    }
    // A next-pass wait fires at once (interval 0), and any other wait polls every kPacerTick. A
    // running timer is restarted only to make it sooner.
    const int interval = nextPass ? 0 : static_cast<int>(limits::kPacerTick.count());
    if (!timer_->isActive() || timer_->interval() > interval) timer_->start(interval);
}

void RequestPacer::OnTimer() {
    const Clock::time_point now = Clock::now();
    std::vector<net::ConnectionId> ready;
    bool nextPass = false;
    for (net::ConnectionId id : parked_) {
        State& s = states_[id];
        bool go = false;
        switch (s.wait) {
            case Wait::None: break;
            case Wait::NextPass: go = true; break;
            case Wait::Rate: go = now >= s.due; break;
            case Wait::Unread:
                // An Unread wait ends, and reading resumes, once the connection's queue falls
                // below kResumeReadingBelow.
                go = sockets_.QueuedBytes(id) < limits::kResumeReadingBelow;
                if (go) {
                    s.backlogPaused = false;
                    sockets_.PauseReading(id, false);
                }
                break;
        }
        if (!go) continue;
        s.wait = Wait::None;
        ready.push_back(id);
    }
    // Removed before any resume, so a handler that parks the connection again is not erased
    // afterwards.
    for (net::ConnectionId id : ready) parked_.erase(id);
    // Handlers may park, hold or forget connections (the lists may change).
    for (net::ConnectionId id : ready) resume_(id);
    // The timer is set again from whatever is still parked after the handlers ran.
    for (net::ConnectionId id : parked_) nextPass |= states_[id].wait == Wait::NextPass;
    Schedule(nextPass);
}

}  // namespace quorix::server
