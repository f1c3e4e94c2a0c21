/*
 * Counts the entries of /proc/PID/fd one at a time and returns -1 on the first read error instead
 * of a partial count.
 */
#include "tools/loadgen/server_descriptors.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace quorix::loadgen {

int64_t CountOpenDescriptors(int pid) {
    std::error_code ec;
    std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end;
    if (ec) return -1;
    int64_t count = 0;
    for (; it != end; it.increment(ec)) {
        if (ec) return -1;
        ++count;
    }
    return count;
}

}  // namespace quorix::loadgen
