#pragma once
// Processor time of the load generator and, when its id is known, of the
// server, over a measured interval: tells which side was the limit.

#include <cstdint>
#include <string_view>

namespace quorix::loadgen {

class CpuMeter {
public:
    explicit CpuMeter(int serverPid) : serverPid_(serverPid) {}
    void Start();
    void Stop();
    // Per cent of one core over the interval; -1 when unknown.
    double LoadgenPercent() const;
    double ServerPercent() const;
    // Prints both as figures of `scenario`.
    void Report(std::string_view scenario) const;

private:
    int serverPid_;
    int64_t startNs_ = 0, stopNs_ = 0;
    int64_t ownStart_ = 0, ownStop_ = 0;
    int64_t serverStart_ = -1, serverStop_ = -1;
};

// User + system time of a process in nanoseconds; -1 when unreadable.
int64_t ProcessCpuNs(int pid);

}  // namespace quorix::loadgen
