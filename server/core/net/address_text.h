#pragma once
// Peer addresses as the server shows, compares and groups them. A listener
// takes IPv4 and IPv6 on one socket, so an IPv4 peer arrives as an
// IPv4-mapped IPv6 address; it is shown and compared as plain IPv4.

#include <string>
#include <string_view>

struct sockaddr;

namespace quorix::net {

// Text of a socket address (dotted IPv4, or IPv6 in its canonical form);
// empty for other families.
std::string AddressText(const sockaddr* address);

// Whether two address texts name the same address (IPv6 written in any of
// its forms; anything that is not an address compares as text).
bool SameAddress(std::string_view a, std::string_view b);

// The group per-address limits count under: an IPv4 address stands for
// itself; an IPv6 address for its /64 network, since one host usually holds
// a whole /64 and could otherwise change its address at will.
std::string AddressGroup(std::string_view address);

}  // namespace quorix::net
