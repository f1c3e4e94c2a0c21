// The server out of file descriptors: a new client is refused (closed at
// once) instead of hanging, the loop does not spin, the condition is logged
// once, and clients are served again when descriptors free up.

#include "chat_fixture.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// Present only in a build with the undefined-behaviour sanitizer's type
// checks: they read memory through a pipe of their own, which a process
// without descriptors cannot make, so every virtual call would be reported.
extern "C" void __ubsan_handle_dynamic_type_cache_miss() __attribute__((weak));

namespace quorix::testing {
namespace {

// Lowers the process's descriptor limit for one test and uses up what is
// left of it; the destructor gives everything back.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // A little above what the process has open, so filling is quick.
        std::error_code ec;
        rlim_t open = 0;
        for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++open;
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, open + kHeadroom);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) break;
            fillers_.push_back(fd);
        }
    }
    ~DescriptorsUsedUp() {
        Release();
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    void Release() {
        for (int fd : fillers_) ::close(fd);
        fillers_.clear();
    }
    bool exhausted() const { return !fillers_.empty(); }

private:
    static constexpr rlim_t kHeadroom = 64;
    rlimit saved_{};
    std::vector<int> fillers_;
};

// Whether the server closed (or reset) the connection on `fd`.
bool ClosedByPeer(int fd, int ms) {
    return PumpUntil([&] {
        char byte;
        ssize_t n = ::recv(fd, &byte, 1, 0);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }, ms);
}

using DescriptorTest = ChatServerTest;

TEST_F(DescriptorTest, WithoutDescriptorsANewClientIsRefusedAndServedAgainLater) {
    if (&__ubsan_handle_dynamic_type_cache_miss != nullptr)
        GTEST_SKIP() << "the sanitizer's type checks need descriptors of their own";
    // The socket exists before the descriptors run out; connecting needs none.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    {
        DescriptorsUsedUp used;
        ASSERT_TRUE(used.exhausted());
        sockaddr_in addr = LoopbackAddress(port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        EXPECT_TRUE(ClosedByPeer(fd, 3000)) << "the client got neither service nor refusal";
        PumpFor(100);
        EXPECT_EQ(LogLinesWith("Cannot accept new connections"), 1);
    }
    ::close(fd);
    auto client = Connect();
    EXPECT_TRUE(client->Login("later"));
    EXPECT_EQ(LogLinesWith("New connections are accepted again"), 1);
    EXPECT_EQ(LogLinesWith("Cannot accept new connections"), 1);
}

}  // namespace
}  // namespace quorix::testing
