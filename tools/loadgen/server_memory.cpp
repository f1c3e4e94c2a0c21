/*
 * Finds the VmRSS line in /proc/PID/status and parses its number of KiB; a missing file, a missing
 * line or an unparsable number gives -1.
 */
#include "tools/loadgen/server_memory.h"

#include <fstream>
#include <string>

namespace quorix::loadgen {

int64_t ReadVmRssKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        try {
            // The text after the six-character key is parsed; stoll skips the leading spaces and
            // stops at " kB".
            return std::stoll(line.substr(6));  // "   12345 kB"
        } catch (...) {
            return -1;
        }
    }
    return -1;
}

}  // namespace quorix::loadgen
