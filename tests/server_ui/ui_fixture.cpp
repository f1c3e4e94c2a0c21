/*
 * Runs the windowed server inside the test process and talks to it as a chat client would. SetUp
 * writes a server.ini with free ports and folders into a temporary directory, lets a subclass
 * adjust it through Configure, then builds the engine, which writes its log lines to the relay,
 * builds the windows and waits for start-up to finish. UiClient frames requests with the protocol
 * helpers, and Read reassembles replies into a queue that NextWithCode scans while the event loop
 * is pumped.
 */
#include "server_ui/ui_fixture.h"

#include "common/atomic_file.h"
#include "protocol/frame.h"
#include "protocol/requests.h"
#include "server/ui/console_panel.h"
#include "server/ui/main_form.h"

#include <QPlainTextEdit>
#include <QTcpServer>

namespace quorix::testing {

// Port 0 makes the system pick an unused loopback port; the probe closes when it goes out of
// scope, so the server can then bind that port.
uint16_t FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::string ReadFile(const std::filesystem::path& file) {
    auto content = ReadWholeFile(file);
    // A missing or unreadable file gives an empty string.
    return content ? *content : std::string();
}

// --- client -------------------------------------------------------------------

UiClient::UiClient(uint16_t port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    // The constructor does not return until the event loop, pumped here, reports the socket
    // connected.
    PumpUntil([this] { return connected(); });
}

void UiClient::Send(const std::string& message) {
    std::string frame;
    protocol::AppendFrame(frame, message);
    socket_.write(frame.data(), static_cast<qint64>(frame.size()));
    socket_.flush();
}

void UiClient::Read() {
    QByteArray bytes = socket_.readAll();
    buffer_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A fresh reader parses the whole kept buffer on each call. Each complete frame counts as its
    // message plus three bytes, and only those bytes are erased, so a partial frame stays in
    // buffer_ for the next call.
    protocol::FrameReader reader;
    reader.Append(buffer_.data(), buffer_.size());
    std::string_view message;
    std::size_t used = 0;
    while (reader.Next(message) == protocol::FrameReader::Status::Message) {
        messages_.emplace_back(message);
        used += message.size() + 3;
    }
    buffer_.erase(0, used);
}

std::string UiClient::NextWithCode(uint8_t code, int ms) {
    std::string found;
    PumpUntil([&] {
        Read();
        for (auto it = messages_.begin(); it != messages_.end(); ++it) {
            // Messages whose first byte is not the code are skipped. On a match, that message and
            // every message queued before it are dropped.
            if (!it->empty() && static_cast<uint8_t>((*it)[0]) == code) {
                found = *it;
                messages_.erase(messages_.begin(), it + 1);
                return true;
            }
        }
        return false;
    }, ms);
    return found;
}

bool UiClient::Login(const std::string& nick, uint8_t sex) {
    protocol::LoginRequest login;
    login.nickname = nick;
    login.sex = sex;
    login.realName = nick + " Real";
    login.email = nick + "@example.org";
    login.web = "http://" + nick + ".example.org";
    login.avatar = 7;
    login.colour = 0x2040C0;
    Send(protocol::BuildLogin(login));
    // Succeeds when a message with code 20 arrives within NextWithCode's default 3000 ms.
    return !NextWithCode(20).empty();
}

void UiClient::Join(const std::string& channel, const std::string& key, const std::string& topic) {
    protocol::JoinRequest join;
    join.channel = channel;
    join.topic = topic;
    join.key = key;
    Send(protocol::BuildJoin(join));
}

void UiClient::Say(const std::string& channel, const std::string& text) {
    Send(protocol::BuildMsg(channel, text));
}

// --- windows ----------------------------------------------------------------

void ServerWindowsTest::SetUp() {
    UiApp();
    ASSERT_TRUE(dir_.isValid());
    chatPort_ = FreePort();
    telnetPort_ = FreePort();
    IniDocument ini;
    ini.WriteInt("network", "port", chatPort_);
    ini.WriteInt("network", "rport", telnetPort_);
    ini.WriteInt("network", "tlsport", 0);
    ini.WriteBool("options", "autostart", false);
    ini.WriteBool("options", "remoteadm", false);
    ini.WriteBool("options", "MaximizeAfterStart", false);
    for (const char* folder : {"temp", "logs", "language", "data"}) {
        // Each folder is written as its name plus a backslash and is also created under the
        // temporary directory.
        ini.WriteString("dirs", folder, std::string(folder) + "\\");
        std::filesystem::create_directories(dir() / folder);
    }
    // Called after the defaults, so a subclass may overwrite any of them before the file is saved.
    Configure(ini);
    ASSERT_TRUE(ini.Save(dir() / "server.ini"));
    engine_ = std::make_unique<server::ServerEngine>(dir(), [this](const std::string& e) { relay_.Write(e); });
    windows_ = std::make_unique<server::ServerWindows>(*engine_, relay_);
    bool started = false;
    // Connected before Start so that a startupFinished emitted during Start is not missed.
    QObject::connect(engine_.get(), &server::ServerEngine::startupFinished, [&started] { started = true; });
    windows_->Start();
    ASSERT_TRUE(PumpUntil([&] { return started; }));
}

void ServerWindowsTest::TearDown() {
    EXPECT_TRUE(ModalActionsDone()) << "a window the test waited for did not open";
    ClearModalActions();
    // Closes through the main form only while it is shown, then waits for it to hide. The windows
    // are destroyed before the engine they hold a reference to.
    if (windows_ && windows_->main().isVisible()) {
        windows_->main().CloseProgram();
        PumpUntil([this] { return !windows_->main().isVisible(); });
    }
    windows_.reset();
    engine_.reset();
}

server::TMainForm& ServerWindowsTest::main() { return windows_->main(); }

QString ServerWindowsTest::LogText() const {
    return windows_->main().consolePanel()->logView()->toPlainText();
}

std::unique_ptr<UiClient> ServerWindowsTest::LoggedIn(const std::string& nick, uint8_t sex) {
    auto client = std::make_unique<UiClient>(chatPort_);
    EXPECT_TRUE(client->Login(nick, sex)) << nick << " did not log in";
    return client;
}

void ServerWindowsTest::StartService() {
    ASSERT_EQ(engine_->StartService(), "Server STARTED");
}

}  // namespace quorix::testing
