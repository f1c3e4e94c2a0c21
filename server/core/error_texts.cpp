/*
 * Maps error numbers 1 to 20 onto fixed texts that carry their own zero-padded number, and builds
 * the "Error #" line from them.
 */
#include "server/core/error_texts.h"

#include <array>

namespace quorix::server {

namespace {
// The index is the number minus one, so the order here must match the ServerError enum.
constexpr std::array<const char*, 20> kMessages = {
    "0001: Software caused connection abort",
    "0002: A existing connection was forcibly closed by the remote host",
    "0003: Invalid user password",
    "0004: Server already started",
    "0005: Server already stopped",
    "0006: Unknown user",
    "0007: Unknown variable",
    "0008: User nickname already exists",
    "0009: Invalid client version",
    "0010: Invalid channel name",
    "0011: Channel name expected",
    "0012: User already have operator status in this channel",
    "0013: User not have operator status in this channel",
    "0014: User name expected",
    "0015: Unknown channel",
    "0016: Message expected",
    "0017: Invalid channel password",
    "0018: User already located in this channel",
    "0019: Unknown command parameter",
    "0020: Unnable rename user - destination name already exists",
};
}  // namespace

// Any number outside 1 to 20, including zero and negatives, gives an empty text, so ErrorText(0)
// is just "Error #".
const char* ErrorMessage(int number) {
    if (number < 1 || number > static_cast<int>(kMessages.size())) return "";
    return kMessages[number - 1];
}

std::string ErrorText(int number) { return std::string("Error #") + ErrorMessage(number); }

}  // namespace quorix::server
