#pragma once
// An in-process server with its administration (console, telnet, discovery,
// bulletin board) in a temporary program folder, a host that records what
// the commands ask of the program, and a raw telnet client.

#include "chat_fixture.h"
#include "server/admin/admin_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorix::testing {

class TestHost : public server::AdminHost {
public:
    void ClearLogWindow() override { ++clears; }
    void CloseProgram() override { ++closes; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::string AskInput(const std::string& caption, const std::string& prompt) override {
        questions.push_back(caption + "|" + prompt);
        return inputAnswer;
    }
    int clears = 0;
    int closes = 0;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::string inputAnswer;
};

// A line of the log window: the text and whether it carried a time stamp.
struct LogLine {
    bool stamped = false;
    std::string text;
    bool operator==(const LogLine&) const = default;
};
std::ostream& operator<<(std::ostream& os, const LogLine& line);

class AdminServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // server.ini content after the [network] port and rport lines (start a
    // section of your own, or add to [network]). Default: autostart, no
    // telnet listener.
    virtual std::string IniTail() const { return "[options]\r\nautostart=1\r\nremoteadm=0\r\n"; }
    // Whether SetUp waits for the service to run.
    virtual bool ExpectRunning() const { return true; }

    server::ServerEngine& engine() { return *engine_; }
    server::AdminServices& admin() { return *admin_; }
    std::filesystem::path dir() const { return dir_.path().toStdString(); }
    uint16_t port() const { return port_; }
    uint16_t rport() const { return rport_; }
    std::unique_ptr<TestClient> Connect() { return std::make_unique<TestClient>(port_); }
    std::unique_ptr<TestClient> LoggedIn(const std::string& nick);

    // Runs a console line and gives the log lines it wrote.
    std::vector<LogLine> Run(const std::string& typed);
    std::size_t Mark() const { return logLines_.size(); }
    std::vector<LogLine> Since(std::size_t mark) const;
    bool LogHas(const std::string& text) const;  // any line, stamped or not
    // Waits until a line with exactly this text has been written.
    bool WaitForLog(const std::string& text, int ms = 3000) const;

    TestHost host;

private:
    QTemporaryDir dir_;
    std::unique_ptr<server::ServerEngine> engine_;
    std::unique_ptr<server::AdminServices> admin_;
    std::vector<std::string> logLines_;
    uint16_t port_ = 0;
    uint16_t rport_ = 0;
};

// A telnet client on a raw socket. Every Send is one chunk on the server's
// side: it waits until the server has read it before returning.
class RawTelnet {
public:
    RawTelnet(server::TelnetAdmin& telnet, uint16_t port);
    ~RawTelnet();
    bool connected() const { return fd_ >= 0; }
    // This end's port, as the server sees the peer.
    uint16_t localPort() const;
    void Send(std::string_view chunk);
    void SendLine(std::string_view line);  // the text, then CR LF as its own chunk
    // Waits until the received bytes contain `text`.
    bool WaitFor(std::string_view text, int ms = 3000);
    bool ClosedByServer(int ms = 3000);
    const std::string& received() { Read(); return received_; }
    std::string TakeReceived();
    void Reset();  // closes with a reset (SO_LINGER 0)

private:
    void Read();
    server::TelnetAdmin& telnet_;
    int fd_ = -1;
    bool eof_ = false;
    std::string received_;
};

}  // namespace quorix::testing
