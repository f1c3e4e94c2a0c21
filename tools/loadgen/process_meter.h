#pragma once
// Processor time of the load generator and, when its id is known, of the
// server over a measured interval (which side was the limit), and the
// server's resident memory at its end.

#include <cstdint>
#include <string_view>

namespace quorix::loadgen {

class ProcessMeter {
public:
    explicit ProcessMeter(int serverPid) : serverPid_(serverPid) {}
    void Start();
    void Stop();
    // Per cent of one core over the interval; -1 when unknown.
    double LoadgenPercent() const;
    double ServerPercent() const;
    // Server processor time over the interval per unit of work done in it
    // (microseconds); -1 when unknown.
    double ServerMicrosPer(uint64_t units) const;
    // Prints the figures of `scenario`, with the server's processor time per
    // `unit` when `units` of them were done. Processor use is left out for
    // intervals too short for the kernel's tick-based accounting.
    void Report(std::string_view scenario, uint64_t units = 0, std::string_view unit = {}) const;

private:
    int serverPid_;
    int64_t startNs_ = 0, stopNs_ = 0;
    int64_t ownStart_ = 0, ownStop_ = 0;
    int64_t serverStart_ = -1, serverStop_ = -1;
    int64_t serverRssKiB_ = -1;
};

// Processor time (user + system) of a process and all its threads in
// nanoseconds, from the scheduler's run times, else from the tick counts of
// /proc/PID/stat; -1 when unreadable. Threads that ended are not counted.
int64_t ProcessCpuNs(int pid);

}  // namespace quorix::loadgen
