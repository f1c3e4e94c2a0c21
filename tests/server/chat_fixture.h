#pragma once
// An in-process chat server on a free port in a temporary program folder,
// and test clients on real sockets that pump the server's event loop while
// they wait. One QCoreApplication serves every test of the program.

#include "protocol/frame.h"
#include "protocol/requests.h"
#include "server/core/server_engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <netinet/in.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorix::testing {

QCoreApplication& TestApp();

// Runs the event loop until `done` holds or `ms` pass; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000);
void PumpFor(int ms);

// 127.0.0.1:port as the socket calls take it.
sockaddr_in LoopbackAddress(uint16_t port);
// A TCP port on 127.0.0.1 that was free a moment ago.
uint16_t FreeTcpPort();
// A non-blocking TCP socket connecting to 127.0.0.1:port, without Nagle's
// delay so every send goes out at once.
int ConnectToLoopback(uint16_t port);

// What a test client received, framed as it arrives: the one place that
// waits for messages, whatever carries the bytes (plain TCP or TLS).
class FrameInbox {
public:
    explicit FrameInbox(int defaultMs) : defaultMs_(defaultMs) {}
    virtual ~FrameInbox() = default;
    // Waits for the next message (code + payload); empty on time-out.
    // A negative `ms` is the client's own default wait.
    std::string Next(int ms = -1);
    // Waits for the next message with this code, skipping others; empty on time-out.
    std::string NextWithCode(uint8_t code, int ms = -1);
    bool ClosedByServer(int ms = -1);  // waits for EOF

protected:
    // Reads what the connection holds now into Take, and sets eof_.
    virtual void ReadAvailable() = 0;
    void Take(const char* data, std::size_t size);
    bool eof_ = false;
    std::deque<std::string> messages_;

private:
    int Wait(int ms) const { return ms < 0 ? defaultMs_ : ms; }
    int defaultMs_;
    protocol::FrameReader reader_;
};

class TestClient : public FrameInbox {
public:
    explicit TestClient(uint16_t port);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends and then runs the loop a moment, so the server has read it.
    void SendRaw(std::string_view bytes);
    void Send(std::string_view message);  // framed
    // Sends without running the loop, so what several clients sent waits
    // for the server together (runs it only while the system takes no more).
    void SendQuietly(std::string_view bytes);
    // Logs in and waits for LOGGEDIN (code 20). False when it does not come.
    // `features`: the bits of the version's fourth part (requests.h).
    bool Login(const std::string& nick, const std::string& password = {}, uint8_t avatar = 5,
               uint32_t features = 0);
    // Every message that arrived within `ms`.
    std::vector<std::string> Drain(int ms = 100);

private:
    void ReadAvailable() override;
    int fd_ = -1;
};

class ChatServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes server.ini (port and autostart added) before the engine starts.
    virtual std::string ExtraIni() const { return {}; }
    // Whether the TLS chat port is opened (on a free port); off otherwise.
    virtual bool WantsTls() const { return false; }

    std::unique_ptr<TestClient> Connect() { return std::make_unique<TestClient>(port_); }
    std::unique_ptr<TestClient> LoggedIn(const std::string& nick, const std::string& password = {});

    server::ServerEngine& engine() { return *engine_; }
    server::tuser& User(const std::string& nick) { return *engine().state().FindUserByNick(nick); }
    // How many log lines contain `text`.
    int LogLinesWith(const std::string& text) const;
    std::filesystem::path dir() const { return dir_.path().toStdString(); }
    uint16_t port() const { return port_; }
    std::vector<std::string> logLines;

private:
    QTemporaryDir dir_;
    std::unique_ptr<server::ServerEngine> engine_;
    uint16_t port_ = 0;
};

// The message code byte and the payload of a message.
inline uint8_t CodeOf(const std::string& m) { return m.empty() ? 0 : static_cast<uint8_t>(m[0]); }
inline std::string PayloadOf(const std::string& m) { return m.size() > 1 ? m.substr(1) : std::string(); }

}  // namespace quorix::testing
