#pragma once
// The resident memory of a process on this machine.

#include <cstdint>

namespace quorix::loadgen {

// VmRSS of /proc/PID/status in KiB; -1 when it cannot be read.
int64_t ReadVmRssKiB(int pid);

}  // namespace quorix::loadgen
