#pragma once
// Shared pieces of the client tests: the Qt application, temporary program
// folders, a core with a fixed clock and recorded sounds, a capture server
// that reads the frames a client sends, and the real chat server.

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/client_core.h"
#include "protocol/frame.h"

namespace quorix::client::test {

QCoreApplication& TestApp();

// Runs the event loop until `done` holds or `timeoutMs` passes.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);
void Pump(int ms);

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);

class RecordingSoundPlayer : public SoundPlayer {
public:
    void Play(const std::string& file) override { played.push_back(file); }
    std::vector<std::string> played;
    bool Played(std::string_view name) const;
};

// 14.01.2006 10:20:30, the clock of every core made by MakeCore.
datetime::DateTime FixedNow();

struct CoreHarness {
    TempDir dir;
    RecordingSoundPlayer sounds;
    std::unique_ptr<ClientCore> core;
    bool clockSet = false;
    bool clockRefused = false;  // the system refuses to set the clock

    // Writes client.ini from `ini` (may be empty), starts the core.
    explicit CoreHarness(const std::string& ini = {}, int minuteMs = 60000, int reconnectMs = 15000);
    // Texts of the server log rows, in order.
    std::vector<std::string> LogTexts() const;
    bool LogHas(std::string_view text) const;
    ChannelConversation* Channel(const std::string& caption) { return core->state().FindChannel(caption); }
};

// A client.ini naming one server (127.0.0.1:port) and the given nickname.
std::string ClientIni(int port, const std::string& nick, const std::string& alternate = {},
                      const std::string& extra = {});

// An in-process server that accepts one client and collects its messages.
class CaptureServer {
public:
    CaptureServer();
    int port() const { return server_.serverPort(); }
    bool WaitConnected(int timeoutMs = 10000);
    // Messages (code byte + payload) received so far; new ones are read.
    const std::vector<std::string>& messages();
    bool WaitMessages(std::size_t count, int timeoutMs = 10000);
    const std::string& raw() { messages(); return raw_; }  // every byte received
    void Send(const std::string& message);  // frames and writes
    void SendRaw(const std::string& bytes);
    void DropClient();
    void ClearMessages() { messages_.clear(); }

private:
    QTcpServer server_;
    QTcpSocket* client_ = nullptr;
    protocol::FrameReader reader_;
    std::vector<std::string> messages_;
    std::string raw_;
};

// The chat server program, headless, on a free port in its own folder.
class ChatServer {
public:
    ChatServer();
    ~ChatServer();
    static bool Available();
    bool Start();  // waits until the port accepts connections
    void Stop();
    int port() const { return port_; }
    // More [network] lines of server.ini, set before Start.
    std::string networkKeys;

private:
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// Tests against the chat server program; skipped when it is not built.
class RealServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ChatServer::Available()) GTEST_SKIP() << "build the server target first";
        ASSERT_TRUE(server.Start());
    }
    ChatServer server;
};

// A TCP port on 127.0.0.1 that nothing listens on right now.
int FreePort();

}  // namespace quorix::client::test
