#pragma once
// The windowed server in-process: an engine in a temporary program folder
// with every window created and started as the program does it, on free
// ports; and chat clients on real sockets that log in over loopback.

#include "common/ini_file.h"
#include "server/core/server_engine.h"
#include "server/ui/log_relay.h"
#include "server/ui/server_windows.h"
#include "server_ui/ui_driver.h"

#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorix::testing {

class UiClient {
public:
    explicit UiClient(uint16_t port);
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void Send(const std::string& message);  // framed
    bool Login(const std::string& nick, uint8_t sex = 1);
    // Waits for the next message with this code; empty on time-out.
    std::string NextWithCode(uint8_t code, int ms = 3000);
    void Join(const std::string& channel, const std::string& key = {}, const std::string& topic = {});
    void Say(const std::string& channel, const std::string& text);

private:
    void Read();
    QTcpSocket socket_;
    std::string buffer_;
    std::vector<std::string> messages_;
};

class ServerWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // server.ini before start-up; the ports and folders are already set.
    virtual void Configure(IniDocument& ini) {}

    server::ServerEngine& engine() { return *engine_; }
    server::ServerWindows& windows() { return *windows_; }
    server::TMainForm& main();
    std::filesystem::path dir() const { return dir_.path().toStdString(); }
    std::filesystem::path dataFile(const std::string& name) const { return dir() / "data" / name; }
    uint16_t chatPort() const { return chatPort_; }
    uint16_t telnetPort() const { return telnetPort_; }
    QString LogText() const;
    std::unique_ptr<UiClient> LoggedIn(const std::string& nick, uint8_t sex = 1);
    // Starts the service and waits until the lists show it.
    void StartService();

private:
    QTemporaryDir dir_;
    server::LogRelay relay_;
    std::unique_ptr<server::ServerEngine> engine_;
    std::unique_ptr<server::ServerWindows> windows_;
    uint16_t chatPort_ = 0;
    uint16_t telnetPort_ = 0;
};

uint16_t FreePort();
std::string ReadFile(const std::filesystem::path& file);

}  // namespace quorix::testing
