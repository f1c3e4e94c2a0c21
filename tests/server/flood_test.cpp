// One client sending more than its share: requests pipelined without end,
// a burst that must not hold the others up, answers never read. The others
// are served in turn, the flood is logged once and ends with a close.

#include "chat_fixture.h"

#include "protocol/server_messages.h"
#include "server/core/abuse_limits.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <unistd.h>

namespace quorix::testing {
namespace {

namespace limits = server::limits;

std::string Repeated(const std::string& message, std::size_t times) {
    const std::string frame = protocol::EncodeFrame(message);
    std::string out;
    out.reserve(frame.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += frame;
    return out;
}

using FloodTest = ChatServerTest;

TEST_F(FloodTest, PipelinedRequestsBeyondTheHardLimitCloseTheConnectionWithOneLogLine) {
    auto flooder = LoggedIn("flooder");
    auto other = LoggedIn("other");
    // 100 000 four-byte CLIST requests, never reading an answer.
    flooder->SendRaw(Repeated(protocol::BuildClist(), 100000));
    // Closed with requests unread, so the client may see a reset: ask the server.
    EXPECT_TRUE(PumpUntil([&] { return !engine().state().FindUserByNick("flooder"); }, 5000));
    EXPECT_EQ(LogLinesWith("flooded the server with requests; connection closed"), 1);
    // Far fewer handled than sent: one log line per handled request at most.
    EXPECT_LE(LogLinesWith("send channels list information request"),
              static_cast<int>(limits::kMostWaitingRequests));
    // The other client is served as before.
    other->Send(protocol::BuildPing());
    EXPECT_EQ(CodeOf(other->NextWithCode(24)), 24);
}

TEST_F(FloodTest, ABurstIsTakenAtTheRateWhileOthersAreServedAndNothingIsLost) {
    auto burster = LoggedIn("burster");
    auto other = LoggedIn("other");
    constexpr int kBurst = 100;  // above the bucket, below the hard limit
    static_assert(kBurst > limits::kRequestBurst && kBurst < limits::kMostWaitingRequests);
    const int64_t sentBefore = User("burster").bytesSent;
    const int64_t pongBytes = 2;  // code byte + 1, as the traffic is counted
    burster->SendRaw(Repeated(protocol::BuildPing(), kBurst));
    other->Send(protocol::BuildPing());
    ASSERT_EQ(CodeOf(other->NextWithCode(24)), 24);
    // The other's answer came while the burst was still being worked off.
    EXPECT_LT(User("burster").bytesSent - sentBefore, kBurst * pongBytes);
    EXPECT_EQ(LogLinesWith("sends requests faster than they are taken; they are delayed"), 1);
    // Every request of the burst is answered in the end, in order.
    int pongs = 0;
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& m : burster->Drain(10)) pongs += CodeOf(m) == 24;
        return pongs == kBurst;
    }, 10000)) << pongs;
    EXPECT_EQ(LogLinesWith("flooded the server"), 0);
}

// Without the rate (as load tests run), the pass bound alone keeps turns.
class UnpacedFloodTest : public ChatServerTest {
protected:
    std::string ExtraIni() const override { return "floodrate=0\r\n"; }
};

TEST_F(UnpacedFloodTest, RequestsOfOneConnectionAreTakenInTurnsWithOthers) {
    auto busy = LoggedIn("busy");
    auto other = LoggedIn("other");
    constexpr int kRequests = 5000;
    const int64_t sentBefore = User("busy").bytesSent;
    const int64_t otherBefore = User("other").bytesSent;
    // Both wait for the server together, and the loop runs one round at a
    // time: what is seen is how far the burst was when the other's answer
    // left, not how far a fast machine got by the end of a longer pump.
    busy->SendQuietly(Repeated(protocol::BuildPing(), kRequests));
    other->SendQuietly(protocol::EncodeFrame(protocol::BuildPing()));
    QElapsedTimer waited;
    waited.start();
    while (User("other").bytesSent == otherBefore && waited.elapsed() < 3000) {
        QCoreApplication::processEvents();
        ::usleep(100);
    }
    EXPECT_LT(User("busy").bytesSent - sentBefore, kRequests * 2);
    ASSERT_EQ(CodeOf(other->NextWithCode(24)), 24);
    int pongs = 0;
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& m : busy->Drain(5)) pongs += CodeOf(m) == 24;
        return pongs == kRequests;
    }, 10000)) << pongs;
}

TEST_F(UnpacedFloodTest, AClientThatDoesNotReadItsAnswersIsNotReadEither) {
    // Long login fields make every WHOAMI answer about 12 kB.
    auto reader = Connect();
    protocol::LoginRequest login;
    login.nickname = "deaf";
    login.realName = std::string(4000, 'r');
    login.email = std::string(4000, 'e');
    login.web = std::string(4000, 'w');
    reader->Send(protocol::BuildLogin(login));
    ASSERT_FALSE(reader->NextWithCode(20).empty());
    const net::ConnectionId id = User("deaf").connection;
    // 1500 requests ask for ~18 MB of answers, far more than a connection
    // may have waiting (and the system's buffers hold); none is read yet.
    reader->SendRaw(Repeated(protocol::BuildWhoAmI(), 1500));
    PumpFor(500);
    EXPECT_TRUE(engine().sockets().IsOpen(id)) << "closed for answers it did not read";
    EXPECT_LE(engine().sockets().QueuedBytes(id), limits::kPauseReadingAbove + protocol::kMaxFrameSize);
    // Reading the answers lets the rest of the requests through.
    int answers = 0;
    ASSERT_TRUE(PumpUntil([&] {
        for (const std::string& m : reader->Drain(5)) answers += CodeOf(m) == 11;
        return answers == 1500;
    }, 15000)) << answers;
}

}  // namespace
}  // namespace quorix::testing
