// The epoll socket engine on its own: queued writes, closing, the cap on
// unsent bytes, over real loopback connections.

#include "chat_fixture.h"

#include "server/core/net/socket_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace quorix::testing {
namespace {

using net::CloseReason;
using net::ConnectionId;

// Runs a real epoll socket engine against loopback clients and checks what it promises: queued
// frames arrive in order, reserved places hold their turn until filled, a close first sends what
// is queued, a send limit closes the connection, and failures and peer closes reach the handler.
// Recorder is the engine's event sink and keeps every callback in order, so each test reads
// accepted ids, the received bytes, and close reasons and errors side by side. Each test starts
// with one accepted client whose id is in `id`. Later tests add a second connection only where
// needed.
struct Recorder : net::SocketEvents {
    std::vector<ConnectionId> accepted;
    std::string received;
    std::vector<CloseReason> closed;
    std::vector<int> errors;
    void OnAccepted(ConnectionId id, const std::string&, int) override { accepted.push_back(id); }
    void OnData(ConnectionId, const char* data, std::size_t size) override { received.append(data, size); }
    void OnClosed(ConnectionId, CloseReason reason, int error) override {
        closed.push_back(reason);
        errors.push_back(error);
    }
};

class SocketEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();  // the engine's notifiers need the application first
        sockets = std::make_unique<net::SocketEngine>(events);
        std::string error;
        // Port 0 lets the system choose a free port, which ListeningPort then reports, so parallel
        // runs do not collide.
        ASSERT_TRUE(sockets->Listen(0, error)) << error;
        ASSERT_NE(sockets->ListeningPort(), 0);
        client = std::make_unique<TestClient>(sockets->ListeningPort());
        // Accepting happens only while the event loop is pumped, so the fixture waits here until
        // OnAccepted has recorded the client.
        ASSERT_TRUE(PumpUntil([&] { return !events.accepted.empty(); }));
        id = events.accepted.front();
    }
    // Closes every connection the engine still holds so that none outlive the test.
    void TearDown() override { sockets->CloseAll(); }

    Recorder events;
    std::unique_ptr<net::SocketEngine> sockets;
    std::unique_ptr<TestClient> client;
    ConnectionId id = net::kNoConnection;
};

TEST_F(SocketEngineTest, MessagesQueuedInOnePassArriveInOrder) {
    const std::string big(40000, 'b');
    ASSERT_TRUE(sockets->Send(id, protocol::EncodeFrame("\x18")));
    // The prefix and the payload are passed as separate pieces, yet the client reads them back as
    // one frame whose payload is the second piece.
    ASSERT_TRUE(sockets->Send(id, std::string_view("{\x00\x03", 3), "\x0A" "07"));
    ASSERT_TRUE(sockets->Send(id, protocol::EncodeFrame("\x11" + big)));
    EXPECT_EQ(client->Next(), "\x18");
    EXPECT_EQ(client->Next(), "\x0A" "07");
    EXPECT_EQ(client->Next(), "\x11" + big);
}

TEST_F(SocketEngineTest, ABurstLeavesTheConnectionUsable) {
    // Far more than the kernel takes at once: the rest waits for writability.
    const std::string chunk = protocol::EncodeFrame(std::string(60000, 'm'));
    // Forty 60000-byte frames make about 2.4 MB in one pass. Send still succeeds for each one,
    // because the engine queues what the socket cannot take yet.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(sockets->Send(id, chunk));
    // A longer wait per frame, since the tail drains only as the client reads and the socket
    // becomes writable again.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(client->Next(5000).size(), 60000u) << i;
    ASSERT_TRUE(sockets->Send(id, protocol::EncodeFrame("\x18")));
    EXPECT_EQ(client->Next(), "\x18");
}

// Places filled in any order, or left empty: the client reads everything
// in the order it was queued, places included.
TEST_F(SocketEngineTest, ReservedPlacesKeepTheirTurnInTheQueue) {
    const auto frame = [](const std::string& text) { return protocol::EncodeFrame("\x11" + text); };
    ASSERT_TRUE(sockets->Send(id, frame("first")));
    // A non-zero handle names the place. Reserve returns 0 when it cannot make one, as it does
    // after Close.
    const uint64_t list = sockets->Reserve(id);
    ASSERT_NE(list, 0u);
    ASSERT_TRUE(sockets->Send(id, frame("after the list")));
    const uint64_t empty = sockets->Reserve(id);
    const uint64_t last = sockets->Reserve(id);
    ASSERT_TRUE(sockets->Send(id, frame("last")));
    const uint64_t markBefore = sockets->QueueEnd(id);
    EXPECT_EQ(client->Next(), "\x11" "first");
    EXPECT_TRUE(client->Drain(50).empty()) << "nothing passes an open place";

    sockets->Fill(id, last, frame("third place"));
    // Filling with nothing releases the place without sending bytes. The earlier place is still
    // open, so nothing flows yet.
    sockets->Fill(id, empty, {});
    PumpFor(30);
    EXPECT_TRUE(client->Drain(50).empty());
    sockets->Fill(id, list, frame("the list"));
    // This second fill is ignored: "filled twice" never reaches the client.
    sockets->Fill(id, list, frame("filled twice"));  // a place takes one fill
    for (const char* expected : {"the list", "after the list", "third place", "last"})
        EXPECT_EQ(client->Next(), "\x11" + std::string(expected));
    EXPECT_TRUE(client->Drain(50).empty());
    EXPECT_GT(sockets->QueueEnd(id), markBefore) << "the fills count once they are in";
    // Delivered is true here because the client has already read everything up to the queue's
    // current end.
    EXPECT_TRUE(sockets->Delivered(id, sockets->QueueEnd(id)));
}

TEST_F(SocketEngineTest, ACloseWithAnOpenPlaceStillSendsWhatFollowsIt) {
    // The place is left open on purpose. Close must not wait for it, yet the frame queued behind
    // it is still sent.
    sockets->Reserve(id);
    ASSERT_TRUE(sockets->Send(id, protocol::EncodeFrame("\x0A" "0011")));
    sockets->Close(id);
    EXPECT_EQ(sockets->Reserve(id), 0u);
    EXPECT_EQ(client->Next(), "\x0A" "0011");
    EXPECT_TRUE(client->ClosedByServer());
}

TEST_F(SocketEngineTest, ReadsReachTheHandler) {
    client->Send("\x10");
    ASSERT_TRUE(PumpUntil([&] { return events.received.size() == 4; }));
    // TestClient::Send adds a three-byte prefix, so one payload byte arrives as four. OnData gets
    // them unparsed.
    EXPECT_EQ(events.received, std::string("{\x00\x01\x10", 4));
}

TEST_F(SocketEngineTest, CloseSendsWhatIsQueuedFirst) {
    ASSERT_TRUE(sockets->Send(id, protocol::EncodeFrame("\x0A" "0011")));
    sockets->Close(id);
    // Close marks the connection shut at once, so later sends are refused while the queued frame
    // still drains.
    EXPECT_FALSE(sockets->IsOpen(id));
    EXPECT_FALSE(sockets->Send(id, "late"));
    EXPECT_EQ(client->Next(), "\x0A" "0011");
    EXPECT_TRUE(client->ClosedByServer());
    // OnClosed comes later, from the event loop, once the queue has been written, and it is
    // reported as a local close.
    ASSERT_TRUE(PumpUntil([&] { return !events.closed.empty(); }));
    EXPECT_EQ(events.closed.front(), CloseReason::LocalClose);
}

TEST_F(SocketEngineTest, TooManyUnsentBytesCloseTheConnection) {
    sockets->SetSendLimit(64 * 1024);
    // With a 64 KiB limit, 60 KiB queued in one pass fits.
    EXPECT_TRUE(sockets->Send(id, std::string(60 * 1024, 'a')));
    // Adding 8 KiB gives 68 KiB unsent, which is over the limit, so this Send fails and the engine
    // closes the connection as a send overflow.
    EXPECT_FALSE(sockets->Send(id, std::string(8 * 1024, 'b')));
    ASSERT_TRUE(PumpUntil([&] { return !events.closed.empty(); }));
    EXPECT_EQ(events.closed.front(), CloseReason::SendOverflow);
    EXPECT_TRUE(client->ClosedByServer());
}

TEST_F(SocketEngineTest, AFailedSendReportsItsSystemError) {
    // A second, raw connection, so the fixture's client stays untouched and only this one fails.
    const int fd = ConnectToLoopback(sockets->ListeningPort());
    ASSERT_TRUE(PumpUntil([&] { return events.accepted.size() == 2; }));
    const ConnectionId second = events.accepted.back();
    linger reset{1, 0};  // close with a reset, not an orderly end
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    // Sent before the engine reads the reset: the send itself fails.
    ASSERT_TRUE(sockets->Send(second, std::string(1000, 'x')));
    // Flush writes at once, so the failing send and its close report happen inside this call. No
    // pumping is needed.
    sockets->Flush();
    ASSERT_EQ(events.closed.size(), 1u);
    EXPECT_EQ(events.closed.front(), CloseReason::Error);
    EXPECT_NE(events.errors.front(), 0) << "a send failure reported without its error";
}

TEST_F(SocketEngineTest, PeerCloseIsReported) {
    // Dropping the client closes its socket. The engine sees end of input, reports PeerClosed, and
    // refuses later sends.
    client.reset();
    ASSERT_TRUE(PumpUntil([&] { return !events.closed.empty(); }));
    EXPECT_EQ(events.closed.front(), CloseReason::PeerClosed);
    EXPECT_FALSE(sockets->Send(id, "x"));
}

}  // namespace
}  // namespace quorix::testing
