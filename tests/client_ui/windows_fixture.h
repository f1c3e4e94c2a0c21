#pragma once
// Shared pieces of the window tests: the offscreen application, a
// temporary folder, the real chat server started headless on a free port,
// and a windowed client (core + main window) logged in to it.

#include <QApplication>
#include <QMdiSubWindow>
#include <QProcess>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/core/client_core.h"
#include "client/ui/main_form.h"
#include "protocol/frame.h"

class QTcpServer;
class QTcpSocket;

namespace quorix::client::uitest {

QApplication& App();
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000);
void Pump(int ms);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// The chat server program, headless, in its own folder. `operators` are
// operator-account values for ops.dat (one per entry).
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> operators = {});
    ~ServerProcess();
    static bool Available();
    bool Start();
    int port() const { return port_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    // More server.ini lines, set before Start: keys of [network], then whole sections.
    std::string networkKeys, moreIni;

private:
    TempFolder dir_;
    std::vector<std::string> operators_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// A client without a server: the windows alone, over `ini` as client.ini.
struct ServerlessClient {
    TempFolder dir;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;
    explicit ServerlessClient(const std::string& ini = {}) {
        App();
        if (!ini.empty()) WriteBytes(dir.path() / "client.ini", ini);
        CoreOptions options;
        options.programDir = dir.path();
        options.keyFile = dir.path() / "secret.key";
        core = std::make_unique<ClientCore>(options);
        form = std::make_unique<TMainForm>(*core);
        core->Start();
        form->show();
    }
    ~ServerlessClient() {
        form.reset();
        core.reset();
    }
    ToolWindows& tools() { return form->tools(); }
};

// One client with its windows. `stallSeconds` is the file-exchange stall limit.
struct WindowClient {
    TempFolder dir;
    std::unique_ptr<ClientCore> core;
    std::unique_ptr<TMainForm> form;

    // `userKeys`: more [user] lines of client.ini ("Avatar=5\r\n").
    WindowClient(int port, const std::string& nick, int stallSeconds = 30, const std::string& userKeys = {});
    ~WindowClient();
    bool Login();  // connects and waits for the login
    bool Join(const std::string& channel);  // "/join" and waits for the window
    // The window widget of a channel or private conversation (nullptr when none).
    template <typename Form>
    Form* Window(WindowKind kind, const std::string& caption) const {
        QMdiSubWindow* child = form->FindSubWindow(kind, caption);
        return child ? qobject_cast<Form*>(child->widget()) : nullptr;
    }
};

// Answers the next modal dialogs with `answer` (run inside their loops).
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<bool(QWidget* modal)> answer);
    int answered = 0;

private:
    std::function<bool(QWidget*)> answer_;
};

// Accepts one client and collects the messages it sends.
class Capture {
public:
    Capture();
    ~Capture();
    int port() const;
    // The whole messages (code byte first) received since the last call.
    std::vector<std::string> Take();

private:
    std::unique_ptr<QTcpServer> server_;
    QTcpSocket* socket_ = nullptr;
    protocol::FrameReader reader_;
};

// Types `text` into an input widget and presses Enter.
void TypeLine(QWidget* input, const QString& text);
// FNV-1a over the bytes, for comparing files.
std::uint64_t Checksum(const std::string& bytes);

}  // namespace quorix::client::uitest
