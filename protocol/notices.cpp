/*
 * Holds the client's text for each notice number in a table indexed by number, with entry 0 empty,
 * and looks a text up with a range check. The four-digit prefix of each text equals its index, so
 * the table must stay in the enum's order.
 */
#include "protocol/notices.h"

#include <array>

namespace quorix::protocol {

namespace {

// Sized kLastNotice + 1, which gives 38 entries for the numbers 0 to 37.
constexpr std::array<std::string_view, kLastNotice + 1> kNoticeTexts = {
    "",
    "0001: Channel name length error",
    "0002: Invalid channel name",
    "0003: Secret key required",
    "0004: User nick already exists",
    "0005: You already joined to this channel",
    "0006: No route to server host",
    "0007: Connection refused",
    "0008: Connection timed out",
    "0009: Software caused connection abort",
    "0010: A existing connection was forcibly closed by the remote host",
    "0011: Incorrect client version",
    "0012: Invalid user password",
    "0013: Unable give op - user not found",
    "0014: User already have operator status in this channel",
    "0015: Cannot change user nickname - duplicate found",
    "0016: Channel don't need a password",
    "0017: Unknown user",
    "0018: User does not exists",
    "0019: Unable take op - user not found",
    "0020: An errors has been occured while importing servers list file",
    "0021: Unable take op - user is not operator in this channel",
    "0022: Channel name expected",
    "0023: Topic expected",
    "0024: Client already started",
    "0025: Avatar number required",
    "0026: Avatar number must be in (0..198)",
    "0027: User can't speak by self",
    "0028: User color expexted",
    "0029: Invalid color",
    "0030: Unknown command",
    "0031: User sex expected",
    "0032: Unknown sex selected",
    "0033: Message expected",
    "0034: Unable send message to this secret channel",
    "0035: Unknown command parameter",
    "0036: Unable give op - user is not operator in this channel",
    "0037: Unable change topic - user is not operator in this channel",
};

}  // namespace

// The range is checked on the int before the cast, so 0, negative numbers and 38 or more give an
// empty view instead of indexing outside the table.
std::string_view NoticeText(int number) {
    if (number < 1 || number > kLastNotice) return std::string_view();
    return kNoticeTexts[static_cast<std::size_t>(number)];
}

}  // namespace quorix::protocol
