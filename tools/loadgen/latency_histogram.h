#pragma once
// Latency samples in log-linear buckets (about 1% wide), so millions of
// deliveries cost a fixed, small amount of memory and a percentile is exact
// to about 1%.

#include <cstdint>
#include <vector>

namespace quorix::loadgen {

class LatencyHistogram {
public:
    LatencyHistogram();
    void Record(int64_t ns);
    uint64_t Count() const { return count_; }
    // The latency below which `fraction` (0..1) of the samples lie; 0 when empty.
    int64_t Percentile(double fraction) const;
    int64_t Max() const { return max_; }

private:
    static int BucketOf(int64_t ns);
    static int64_t UpperBoundOf(int bucket);

    std::vector<uint64_t> buckets_;
    uint64_t count_ = 0;
    int64_t max_ = 0;
};

}  // namespace quorix::loadgen
