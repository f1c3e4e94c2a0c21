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

class TestClient {
public:
    explicit TestClient(uint16_t port);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void SendRaw(std::string_view bytes);
    void Send(std::string_view message);  // framed
    // Logs in and waits for LOGGEDIN (code 20). False when it does not come.
    bool Login(const std::string& nick, const std::string& password = {}, uint8_t avatar = 5);
    // Waits for the next message (code + payload); empty on time-out.
    std::string Next(int ms = 2000);
    // Waits for the next message with this code, skipping others; empty on time-out.
    std::string NextWithCode(uint8_t code, int ms = 2000);
    // Every message that arrived within `ms`.
    std::vector<std::string> Drain(int ms = 100);
    bool ClosedByServer(int ms = 2000);  // waits for EOF

private:
    void ReadAvailable();
    int fd_ = -1;
    bool eof_ = false;
    protocol::FrameReader reader_;
    std::deque<std::string> messages_;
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
