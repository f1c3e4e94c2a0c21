// Server discovery over UDP: every request on the chat port is answered
// with "SERV=" + name to the sender's address on the chat port, and a flood
// from one address is cut by the rate limit.

#include "admin_fixture.h"

#include "server/admin/discovery/rate_limiter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::testing {
namespace {

using server::RateLimiter;
using Verdict = RateLimiter::Verdict;

TEST(RateLimiterTest, BurstThenSteadyRatePerAddress) {
    RateLimiter limiter(5, 5, 100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(limiter.Allow("10.0.0.1", 1000), Verdict::Allowed) << i;
    EXPECT_EQ(limiter.Allow("10.0.0.1", 1000), Verdict::DroppedFirst);
    EXPECT_EQ(limiter.Allow("10.0.0.1", 1000), Verdict::Dropped);
    EXPECT_EQ(limiter.Allow("10.0.0.2", 1000), Verdict::Allowed);  // other addresses are not hit
    EXPECT_EQ(limiter.Allow("10.0.0.1", 1199), Verdict::Dropped);
    EXPECT_EQ(limiter.Allow("10.0.0.1", 1200), Verdict::Allowed);  // one answer per 200 ms
    EXPECT_EQ(limiter.Allow("10.0.0.1", 1200), Verdict::DroppedFirst);  // a new burst of drops
    EXPECT_EQ(limiter.Allow("10.0.0.1", 60000), Verdict::Allowed);
}

TEST(RateLimiterTest, AllAddressesTogetherAreLimited) {
    RateLimiter limiter(5, 5, 100);
    int allowed = 0;
    for (int i = 0; i < 150; ++i)
        allowed += limiter.Allow("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250), 0) ==
                   Verdict::Allowed;
    EXPECT_EQ(allowed, 100);
}

TEST(RateLimiterTest, ForgetsQuietAddressesUnderAFlood) {
    RateLimiter limiter(5, 5, 1e9);
    for (int i = 0; i < 10000; ++i) limiter.Allow("a" + std::to_string(i), i);  // one request each
    EXPECT_LT(limiter.trackedAddresses(), 6000u);
}

// A UDP socket of the test on another loopback address, bound to the chat
// port like a searching client: the answer comes to it.
class UdpPeer {
public:
    UdpPeer(const char* address, uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~UdpPeer() { ::close(fd_); }
    bool bound() const { return bound_; }
    void SendTo(const char* address, uint16_t port, std::string_view text) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    // Every datagram that arrives within `ms`, with its sender.
    std::vector<std::pair<std::string, std::string>> Receive(int ms) {
        std::vector<std::pair<std::string, std::string>> got;
        PumpUntil([&] {
            char buffer[1024];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n;
            while ((n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len)) >= 0) {
                char text[INET_ADDRSTRLEN] = {};
                ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
                got.emplace_back(text, std::string(buffer, static_cast<std::size_t>(n)));
                len = sizeof from;
            }
            return false;
        }, ms);
        return got;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

class DiscoveryTest : public AdminServerTest {
protected:
    std::string IniTail() const override {
        return "[options]\r\nautostart=0\r\nremoteadm=0\r\n[server]\r\nname=Office \xD7\xE0\xF2\r\n";
    }
    bool ExpectRunning() const override { return false; }
};

TEST_F(DiscoveryTest, AnswersWithTheServerNameWhetherOrNotTheServiceRuns) {
    ASSERT_EQ(admin().discovery().boundPort(), port());
    ASSERT_FALSE(engine().serverRunning());
    UdpPeer client("127.0.0.2", port());
    ASSERT_TRUE(client.bound());
    client.SendTo("127.0.0.1", port(), "127.0.0.255");
    ASSERT_TRUE(WaitForLog("Send server IP address to client with IP 127.0.0.2"));
    auto answers = client.Receive(200);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].second, "SERV=Office \xD7\xE0\xF2");  // the name in its own code page
    EXPECT_TRUE(LogHas("Get UDP find request from client with IP 127.0.0.2"));
}

TEST_F(DiscoveryTest, EmptyNameGivesTheFiveBytesAlone) {
    engine().settings().name.clear();
    UdpPeer client("127.0.0.3", port());
    client.SendTo("127.0.0.1", port(), "x");
    ASSERT_TRUE(WaitForLog("Send server IP address to client with IP 127.0.0.3"));
    auto answers = client.Receive(200);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].second, "SERV=");
}

TEST_F(DiscoveryTest, AnswersAreNotAnswered) {
    // Another server's answer, and an answer of this server coming back to
    // it (a client on the same machine shares the port): neither is a
    // request, so no answer, no log line and no rate-limit warning.
    UdpPeer peer("127.0.0.5", port());
    for (const char* answer : {"SERV=Other server", "SERV=", "xSERV=abc"})
        peer.SendTo("127.0.0.1", port(), answer);
    for (int i = 0; i < 20; ++i) peer.SendTo("127.0.0.1", port(), "SERV=Office");
    peer.SendTo("127.0.0.1", port(), "127.0.0.255");  // a real request after them is still answered
    ASSERT_TRUE(WaitForLog("Send server IP address to client with IP 127.0.0.5"));
    const auto answers = peer.Receive(200);
    ASSERT_EQ(answers.size(), 1u);
    int requests = 0;
    for (const LogLine& l : Since(0)) {
        requests += l.text == "Get UDP find request from client with IP 127.0.0.5";
        EXPECT_EQ(l.text.find("Too many UDP find requests"), std::string::npos) << l.text;
    }
    EXPECT_EQ(requests, 1);
}

TEST_F(DiscoveryTest, AFloodFromOneAddressIsCut) {
    UdpPeer client("127.0.0.4", port());
    for (int i = 0; i < 40; ++i) client.SendTo("127.0.0.1", port(), "127.0.0.255");
    auto answers = client.Receive(500);
    EXPECT_GE(answers.size(), 5u);
    EXPECT_LT(answers.size(), 40u);
    int warnings = 0;
    for (const LogLine& l : Since(0))
        warnings += l.text == "Too many UDP find requests from client with IP 127.0.0.4; "
                              "further requests are not answered for a while";
    EXPECT_GE(warnings, 1);
    EXPECT_LT(warnings, 10);
}

}  // namespace
}  // namespace quorix::testing
