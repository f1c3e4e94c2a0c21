#include "server/admin/discovery/rate_limiter.h"

#include <algorithm>
#include <iterator>

namespace quorix::server {

namespace {
// Beyond this many addresses, buckets that have refilled completely are
// forgotten (they would behave the same as new ones).
constexpr std::size_t kPruneAbove = 4096;
// A flood from more addresses than this forgets every bucket; the bucket for
// all addresses together still holds.
constexpr std::size_t kHardLimit = 65536;
}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst, double totalPerSecond)
    : perSecond_(perSecond), burst_(burst), totalPerSecond_(totalPerSecond) {
    total_.tokens = totalPerSecond_;
}

void RateLimiter::Refill(Bucket& b, int64_t nowMs, double rate, double capacity) {
    if (nowMs > b.lastMs) b.tokens = std::min(capacity, b.tokens + rate * static_cast<double>(nowMs - b.lastMs) / 1000.0);
    b.lastMs = std::max(b.lastMs, nowMs);
}

void RateLimiter::Prune(int64_t nowMs) {
    if (nowMs - lastPruneMs_ < 1000 && buckets_.size() <= kHardLimit) return;
    lastPruneMs_ = nowMs;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        Refill(it->second, nowMs, perSecond_, burst_);
        it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    if (buckets_.size() > kHardLimit) buckets_.clear();
}

RateLimiter::Verdict RateLimiter::Allow(const std::string& address, int64_t nowMs) {
    auto [it, added] = buckets_.try_emplace(address);
    Bucket& b = it->second;
    if (added) {
        b.tokens = burst_;
        b.lastMs = nowMs;
    }
    Refill(b, nowMs, perSecond_, burst_);
    Refill(total_, nowMs, totalPerSecond_, totalPerSecond_);
    Verdict verdict;
    if (b.tokens >= 1 && total_.tokens >= 1) {
        b.tokens -= 1;
        total_.tokens -= 1;
        b.dropping = false;
        verdict = Verdict::Allowed;
    } else {
        verdict = b.dropping ? Verdict::Dropped : Verdict::DroppedFirst;
        b.dropping = true;
    }
    if (buckets_.size() > kPruneAbove) Prune(nowMs);  // `b` may be gone after this
    return verdict;
}

}  // namespace quorix::server
