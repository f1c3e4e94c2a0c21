#pragma once
// How many descriptors a process on this machine holds open: the figure
// that shows whether connections that ended were really let go.

#include <cstdint>

namespace quorix::loadgen {

// Entries of /proc/PID/fd; -1 when the folder cannot be read.
int64_t CountOpenDescriptors(int pid);

}  // namespace quorix::loadgen
