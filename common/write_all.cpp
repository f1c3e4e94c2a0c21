/*
 * Sends a whole buffer with repeated write calls, retrying after EINTR and moving past each short
 * write until nothing is left.
 */
#include "common/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace quorix {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace quorix
