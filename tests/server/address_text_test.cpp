// Peer addresses as the server shows, compares and groups them.

#include "server/core/net/address_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

namespace quorix::testing {
namespace {

// An IPv4-mapped IPv6 peer is shown as its plain IPv4 address, and other IPv6 addresses in their
// short lowercase form.
TEST(AddressTextTest, MappedIpv4IsShownAsPlainIpv4) {
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, "::ffff:192.0.2.7", &mapped.sin6_addr);
    EXPECT_EQ(net::AddressText(reinterpret_cast<sockaddr*>(&mapped)), "192.0.2.7");
    sockaddr_in6 six{};
    six.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, "2001:DB8:0:0::1", &six.sin6_addr);
    EXPECT_EQ(net::AddressText(reinterpret_cast<sockaddr*>(&six)), "2001:db8::1");
}

struct GroupCase {
    const char* address;
    const char* group;
};

// An IPv4 address is a group of its own, an IPv6 address groups with all others that share its
// first 64 bits, and text that cannot be parsed is kept as its own group.
TEST(AddressTextTest, LimitsCountIpv6ByItsSlash64) {
    const GroupCase cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:bbbb:cccc:dddd:eeee", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const GroupCase& c : cases) EXPECT_EQ(net::AddressGroup(c.address), c.group) << c.address;
}

// Addresses are compared after parsing, so leading zeros, capital letters and "::" do not matter.
TEST(AddressTextTest, Ipv6MatchesInAnyOfItsForms) {
    EXPECT_TRUE(net::SameAddress("2001:db8::1", "2001:0DB8:0000::0001"));
    EXPECT_TRUE(net::SameAddress("10.0.0.1", "10.0.0.1"));
    EXPECT_FALSE(net::SameAddress("2001:db8::1", "2001:db8::2"));
    EXPECT_FALSE(net::SameAddress("10.0.0.1", "10.0.0.2"));
}

}  // namespace
}  // namespace quorix::testing
