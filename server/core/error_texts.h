#pragma once
// The server's numbered error texts, "Error #" + number text.

#include <string>

namespace quorix::server {

// The numbered text alone ("0004: Server already started"); empty for an
// unknown number.
const char* ErrorMessage(int number);
// "Error #" followed by the numbered text.
std::string ErrorText(int number);

}  // namespace quorix::server
