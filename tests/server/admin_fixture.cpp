/*
 * Sets up an in-process server for administration tests and gives a raw telnet client to drive it.
 * AdminServerTest::SetUp picks two free ports, writes server.ini, builds the engine with a
 * callback that keeps every log line in order, and wraps the engine in AdminServices with the
 * recording host. The engine is started before the admin services. Run and Since turn the raw
 * lines written after a mark into LogLine values, which tells stamped lines from plain ones.
 * RawTelnet works on a plain socket and pumps the event loop after each send until the server has
 * counted a new chunk, so each Send is read as one piece.
 */
#include "admin_fixture.h"

#include <fstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::testing {

// Failed comparisons of LogLine vectors print each line with its kind, so a stamped and a plain
// line with the same text can be told apart.
std::ostream& operator<<(std::ostream& os, const LogLine& line) {
    return os << (line.stamped ? "[stamped] " : "[plain] ") << line.text;
}

namespace {

// "[dd.mm.yyyy h:nn:ss] text" -> stamped text.
LogLine Parse(const std::string& window) {
    // A line counts as stamped only if it starts with '[' and a digit and has "] " later on: "[12
    // ab] hi" gives stamped "hi", while "[x] hi" stays plain with its whole text.
    if (window.size() > 2 && window[0] == '[' && window[1] >= '0' && window[1] <= '9') {
        std::size_t close = window.find("] ");
        if (close != std::string::npos) return {true, window.substr(close + 2)};
    }
    return {false, window};
}

}  // namespace

// The ports are chosen first, and the ini stream is closed at the end of its scope before the
// engine is built, so the engine reads the finished file.
void AdminServerTest::SetUp() {
    TestApp();
    port_ = FreeTcpPort();
    rport_ = FreeTcpPort();
    {
        std::ofstream ini(dir() / "server.ini", std::ios::binary);
        ini << "[network]\r\nport=" << port_ << "\r\nrport=" << rport_ << "\r\ntlsport=0\r\n" << IniTail();
    }
    engine_ = std::make_unique<server::ServerEngine>(dir(), [this](const std::string& line) {
        logLines_.push_back(line);
    });
    // The admin services are built on the engine before Startup and started after it.
    admin_ = std::make_unique<server::AdminServices>(*engine_, host);
    engine_->Startup();
    admin_->Start();
    // A subclass that expects no running service still gets 20 ms of pumping, so start-up log
    // lines can arrive before the test looks.
    if (ExpectRunning())
        ASSERT_TRUE(PumpUntil([&] { return engine_->serverRunning(); })) << "service did not start";
    else
        PumpFor(20);
}

// Admin services are closed before the engine shuts down, and both are reset before a last short
// pump.
void AdminServerTest::TearDown() {
    if (admin_) admin_->Close();
    if (engine_) engine_->Shutdown();
    admin_.reset();
    engine_.reset();
    PumpFor(5);
}

std::unique_ptr<TestClient> AdminServerTest::LoggedIn(const std::string& nick) {
    auto client = Connect();
    EXPECT_TRUE(client->Login(nick)) << nick << " did not log in";
    return client;
}

// A mark is an index into the raw lines, so lines from before it are skipped and each later one is
// parsed again on every call.
std::vector<LogLine> AdminServerTest::Since(std::size_t mark) const {
    std::vector<LogLine> lines;
    for (std::size_t i = mark; i < logLines_.size(); ++i) lines.push_back(Parse(logLines_[i]));
    return lines;
}

std::vector<LogLine> AdminServerTest::Run(const std::string& typed) {
    std::size_t mark = Mark();
    admin().console().RunLine(typed);
    return Since(mark);
}

// Scans every line from the start and compares the whole text with any time stamp removed.
bool AdminServerTest::LogHas(const std::string& text) const {
    for (const LogLine& line : Since(0))
        if (line.text == text) return true;
    return false;
}

bool AdminServerTest::WaitForLog(const std::string& text, int ms) const {
    return PumpUntil([&] { return LogHas(text); }, ms);
}

// --- raw telnet client --------------------------------------------------------

RawTelnet::RawTelnet(server::TelnetAdmin& telnet, uint16_t port)
    : telnet_(telnet), fd_(ConnectToLoopback(port)) {
    // Waits up to a second for the server to report an open telnet session, so tests start with
    // the session already in place.
    PumpUntil([&] { return telnet_.sessionOpen(); }, 1000);
}

// A sockaddr_in6 is large enough for either family; a failed lookup gives port 0.
uint16_t RawTelnet::localPort() const {
    sockaddr_in6 local{};
    socklen_t len = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return 0;
    // sin_port and sin6_port sit at the same place.
    return ntohs(local.sin6_port);
}

// The short pump after closing lets the server's loop run once the socket is closed.
RawTelnet::~RawTelnet() {
    if (fd_ >= 0) ::close(fd_);
    PumpFor(10);
}

// The chunk count is read before sending, so the wait ends only on a chunk newer than this send;
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void RawTelnet::Send(std::string_view chunk) {
    const uint64_t before = telnet_.chunksReceived();
    ::send(fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    PumpUntil([&] { return telnet_.chunksReceived() > before; }, 2000);
}

// An empty line sends only CR LF, still as a chunk of its own.
void RawTelnet::SendLine(std::string_view line) {
    if (!line.empty()) Send(line);
    Send("\r\n");
}

// Drains every byte that is ready without blocking; 0 from recv marks the end of the stream, and
// an error or "would block" just ends this pass.
void RawTelnet::Read() {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            received_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) eof_ = true;
        break;
    }
}

bool RawTelnet::WaitFor(std::string_view text, int ms) {
    return PumpUntil([&] {
        Read();
        return received_.find(text) != std::string::npos;
    }, ms);
}

bool RawTelnet::ClosedByServer(int ms) {
    return PumpUntil([&] {
        Read();
        return eof_;
    }, ms);
}

// received_ is cleared after the move, since a moved-from string has no set contents.
std::string RawTelnet::TakeReceived() {
    Read();
    std::string out = std::move(received_);
    received_.clear();
    return out;
}

// SO_LINGER on with a zero timeout makes close drop the connection with a reset; fd_ becomes -1 so
// the destructor does not close it again and connected() turns false.
void RawTelnet::Reset() {
    linger l{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace quorix::testing
