/*
 * Turns socket addresses into text, and compares and groups address texts. IPv6 texts are parsed
 * back with inet_pton, so different spellings of one address compare and group alike.
 */
#include "server/core/net/address_text.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace quorix::net {

namespace {

// Bytes of the /64 network of an IPv6 address.
constexpr std::size_t kGroupBytes = 8;

// inet_pton needs a NUL-terminated string, so the view is copied into a zeroed buffer; text too
// long to leave room for the terminator cannot be an IPv6 address and is refused.
bool ParseV6(std::string_view text, in6_addr& out) {
    if (text.size() >= INET6_ADDRSTRLEN) return false;
    char buffer[INET6_ADDRSTRLEN] = {};
    std::memcpy(buffer, text.data(), text.size());
    return ::inet_pton(AF_INET6, buffer, &out) == 1;
}

}  // namespace

std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(address);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(address);
        // The last four bytes (12 to 15) of an IPv4-mapped address hold the IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&a->sin6_addr))
            ::inet_ntop(AF_INET, &a->sin6_addr.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    }
    // Any other family leaves `text` empty.
    return text;
}

bool SameAddress(std::string_view a, std::string_view b) {
    if (a == b) return true;
    in6_addr x{}, y{};
    // IPv4 texts fail ParseV6, so they match only as equal text.
    return ParseV6(a, x) && ParseV6(b, y) && std::memcmp(&x, &y, sizeof x) == 0;
}

std::string AddressGroup(std::string_view address) {
    in6_addr a{};
    // IPv4 and non-address texts are their own group.
    if (!ParseV6(address, a)) return std::string(address);
    // Keeps the first 8 bytes, so 2001:db8:1:2:a:b:c:d becomes 2001:db8:1:2::/64.
    std::memset(a.s6_addr + kGroupBytes, 0, sizeof a.s6_addr - kGroupBytes);
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &a, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace quorix::net
