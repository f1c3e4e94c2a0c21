#pragma once
// Monotonic time in nanoseconds: latencies and rates of the load generator.

#include <cstdint>
#include <ctime>

namespace quorix::loadgen {

inline int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

constexpr int64_t SecondsToNs(double seconds) { return static_cast<int64_t>(seconds * 1e9); }
constexpr double NsToSeconds(int64_t ns) { return static_cast<double>(ns) / 1e9; }

}  // namespace quorix::loadgen
