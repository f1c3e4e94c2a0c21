/*
 * Counts latency samples in a fixed table of log-linear buckets and reads percentiles back from
 * it. Percentile walks the buckets in order until the running count passes the wanted rank, then
 * answers that bucket's upper bound, never more than the largest sample recorded.
 */
#include "tools/loadgen/latency_histogram.h"

#include <bit>

namespace quorix::loadgen {

namespace {
// Values below 128 ns get a bucket each; above, every power of two is cut
// into 128 sub-buckets.
constexpr int kSubBits = 7;
constexpr int kSub = 1 << kSubBits;
constexpr int kBuckets = (64 - kSubBits + 1) * kSub;
}  // namespace

LatencyHistogram::LatencyHistogram() : buckets_(kBuckets, 0) {}

// Example: 1000 ns has its top bit at 9, so shift is 2, sub is (1000 >> 2) & 127 = 122 and the
// bucket is 3 * 128 + 122 = 506, whose UpperBoundOf is (251 << 2) - 1 = 1003; negatives fall into
// bucket 0.
int LatencyHistogram::BucketOf(int64_t ns) {
    if (ns < kSub) return ns < 0 ? 0 : static_cast<int>(ns);
    const auto v = static_cast<uint64_t>(ns);
    const int top = 63 - std::countl_zero(v);  // >= kSubBits
    const int shift = top - kSubBits;
    const int sub = static_cast<int>((v >> shift) & (kSub - 1));
    return (shift + 1) * kSub + sub;
}

int64_t LatencyHistogram::UpperBoundOf(int bucket) {
    if (bucket < kSub) return bucket;
    const int shift = bucket / kSub - 1;
    const int sub = bucket % kSub;
    return ((int64_t{kSub} + sub + 1) << shift) - 1;
}

void LatencyHistogram::Record(int64_t ns) {
    ++buckets_[BucketOf(ns)];
    ++count_;
    if (ns > max_) max_ = ns;
}

int64_t LatencyHistogram::Percentile(double fraction) const {
    if (count_ == 0) return 0;
    auto rank = static_cast<uint64_t>(fraction * static_cast<double>(count_));
    if (rank >= count_) rank = count_ - 1;
    uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[b];
        if (seen > rank) return UpperBoundOf(b) < max_ ? UpperBoundOf(b) : max_;
    }
    return max_;
}

}  // namespace quorix::loadgen
