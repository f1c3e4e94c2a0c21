/*
 * Runs an in-process chat server for each test and drives it through non-blocking loopback
 * sockets, all on one thread. Waiting always means pumping the Qt event loop through PumpUntil, so
 * the server's sockets make progress while the test polls its own socket. TestClient writes framed
 * requests. FrameInbox cuts received bytes into messages with a FrameReader and queues them; Next,
 * NextWithCode and ClosedByServer each pump while calling ReadAvailable. ChatServerTest::SetUp
 * writes server.ini with a fresh port and autostart, then builds the engine with a logger that
 * collects lines for LogLinesWith; TearDown shuts it down.
 */
#include "chat_fixture.h"

#include <QElapsedTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::testing {

// The statics keep argc and argv alive for as long as the application, which QCoreApplication
// needs. An instance that already exists is reused, and the one made here is never deleted, so
// every test in the program shares it.
QCoreApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance()
                                       ? QCoreApplication::instance()
                                       : new QCoreApplication(argc, argv);
    return *app;
}

// The condition is checked before each round, so a condition already true returns at once. Each
// round handles events for up to 5 ms and then sleeps 200 microseconds, so polling does not spin.
bool PumpUntil(const std::function<bool()>& done, int ms) {
    TestApp();
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ::usleep(200);
    }
    return true;
}

void PumpFor(int ms) {
    // The condition never holds, so this always waits the full time; the false result is ignored.
    PumpUntil([] { return false; }, ms);
}

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    return addr;
}

// Binding to port 0 lets the kernel choose a port, and getsockname reads back which one it chose.
uint16_t FreeTcpPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = LoopbackAddress(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

int ConnectToLoopback(uint16_t port) {
    // With a non-blocking socket the connect returns before the handshake completes; the
    // constructor's pump lets the server accept the connection.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr = LoopbackAddress(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// The base class is given 2000 ms as the default wait for Next, NextWithCode and ClosedByServer.
TestClient::TestClient(uint16_t port) : FrameInbox(2000), fd_(ConnectToLoopback(port)) {
    // Let the server accept before anything is sent.
    PumpFor(20);
}

TestClient::~TestClient() {
    // Pumping after the close lets the server see the disconnect before the test goes on.
    if (fd_ >= 0) ::close(fd_);
    PumpFor(10);
}

// Loops over partial sends. EAGAIN means the socket buffer is full, so it pumps 1 ms to let the
// server read and free space. Any other error ends the send silently, and MSG_NOSIGNAL keeps a
// socket the server has closed from raising SIGPIPE.
void TestClient::SendQuietly(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else {
            if (n < 0 && errno != EAGAIN) return;
            PumpFor(1);
        }
    }
}

void TestClient::SendRaw(std::string_view bytes) {
    SendQuietly(bytes);
    PumpFor(5);
}

void TestClient::Send(std::string_view message) { SendRaw(protocol::EncodeFrame(message)); }

// Every login field is derived from the nickname. Avatar 5 and colour 0x102030 are the bytes
// MemberRecord in channel_wire.h expects, so member lists can be compared byte for byte.
bool TestClient::Login(const std::string& nick, const std::string& password, uint8_t avatar, uint32_t features) {
    protocol::LoginRequest login;
    if (features != 0) login.version = protocol::VersionWithFeatures(features);
    login.nickname = nick;
    login.realName = nick + " real";
    login.email = nick + "@example.org";
    login.web = "www." + nick;
    login.password = password;
    login.avatar = avatar;
    login.colour = 0x102030;
    Send(protocol::BuildLogin(login));
    // Any messages that arrive before code 20 are skipped. They are not returned and are dropped
    // from the inbox.
    return !NextWithCode(20).empty();
}

void TestClient::ReadAvailable() {
    char buffer[65536];
    for (;;) {
        // Reads until recv stops giving data. On this non-blocking socket, -1 means nothing more
        // is there yet and 0 means the server closed the connection.
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            Take(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) eof_ = true;
        break;
    }
}

void FrameInbox::Take(const char* data, std::size_t size) {
    reader_.Append(data, size);
    std::string_view m;
    while (reader_.Next(m) == protocol::FrameReader::Status::Message) messages_.emplace_back(m);
}

std::string FrameInbox::Next(int ms) {
    PumpUntil([&] {
        ReadAvailable();
        return !messages_.empty() || eof_;
    }, Wait(ms));
    // An empty result covers both a time-out and an end of stream with nothing queued.
    if (messages_.empty()) return {};
    std::string m = std::move(messages_.front());
    messages_.pop_front();
    return m;
}

std::string FrameInbox::NextWithCode(uint8_t code, int ms) {
    const int limit = Wait(ms);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limit) {
        // Each Next gets only the time still left, so skipping other codes never stretches the
        // total wait. For example, with a 2000 ms limit and 1500 ms spent on skipped messages, the
        // next wait is 500 ms.
        std::string m = Next(static_cast<int>(limit - timer.elapsed()));
        if (m.empty()) return {};
        if (CodeOf(m) == code) return m;
    }
    return {};
}

bool FrameInbox::ClosedByServer(int ms) {
    return PumpUntil([&] {
        ReadAvailable();
        return eof_;
    }, Wait(ms));
}

std::vector<std::string> TestClient::Drain(int ms) {
    // Always waits the full time before reading, and also returns whatever earlier calls had
    // queued but not taken.
    PumpFor(ms);
    ReadAvailable();
    std::vector<std::string> out(messages_.begin(), messages_.end());
    messages_.clear();
    return out;
}

void ChatServerTest::SetUp() {
    TestApp();
    port_ = FreeTcpPort();
    {
        std::ofstream ini(dir() / "server.ini", std::ios::binary);
        ini << "[network]\r\nport=" << port_ << "\r\ntlsport=" << (WantsTls() ? FreeTcpPort() : 0) << "\r\n[options]\r\nautostart=1\r\nremoteadm=0\r\n"
            << ExtraIni();
    }
    // The logger captures this, so logLines collects every line the engine writes during the test.
    engine_ = std::make_unique<server::ServerEngine>(dir(), [this](const std::string& line) {
        logLines.push_back(line);
    });
    engine_->Startup();
    // An ASSERT in SetUp stops the test body from running when the service never starts.
    ASSERT_TRUE(PumpUntil([&] { return engine_->serverRunning(); })) << "service did not start";
}

void ChatServerTest::TearDown() {
    // Shuts the engine down before destroying it, then pumps so that socket closes queued in the
    // loop are handled before the next test.
    if (engine_) engine_->Shutdown();
    engine_.reset();
    PumpFor(5);
}

int ChatServerTest::LogLinesWith(const std::string& text) const {
    return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

std::unique_ptr<TestClient> ChatServerTest::LoggedIn(const std::string& nick, const std::string& password) {
    auto client = Connect();
    // EXPECT rather than ASSERT: a failed login still returns the connected client, so the test
    // goes on and reports its later checks too.
    EXPECT_TRUE(client->Login(nick, password)) << nick << " did not log in";
    return client;
}

}  // namespace quorix::testing
