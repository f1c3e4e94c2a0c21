#pragma once
// A whole buffer to a descriptor, through short writes and interruptions.

#include <string_view>

namespace quorix {

// False on the first failing write (errno tells why).
bool WriteAll(int fd, std::string_view data);

}  // namespace quorix
