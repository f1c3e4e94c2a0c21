#include "server/app/headless_console.h"

#include "common/text.h"
#include "server/admin/admin_services.h"
#include "server/admin/termination_signals.h"
#include "server/core/server_engine.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace quorix::server {

namespace {

// Terminals show UTF-8; the server's texts are Windows-1251 with CR LF.
void PrintLine(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    out = text::Cp1251ToUtf8(out);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    // One flush per pass of the event loop, not per line: a busy server
    // writes several lines per pass.
    static bool flushQueued = false;
    if (!flushQueued && QCoreApplication::instance()) {
        flushQueued = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            flushQueued = false;
            std::fflush(stdout);
        });
    } else if (!QCoreApplication::instance()) {
        std::fflush(stdout);
    }
}

// Without windows the log window is standard output and there is no local
// operator to answer the telnet administrator.
class HeadlessHost : public AdminHost {
public:
    explicit HeadlessHost(std::function<void()> closeProgram) : closeProgram_(std::move(closeProgram)) {}

    void ClearLogWindow() override {
        if (::isatty(STDOUT_FILENO)) {
            std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
            std::fflush(stdout);
        }
    }
    void CloseProgram() override { QTimer::singleShot(0, closeProgram_); }
    void ShowMessage(const std::string& text) override { PrintLine(text); }
    std::string AskInput(const std::string&, const std::string&) override { return std::string(); }

private:
    std::function<void()> closeProgram_;
};

}  // namespace

int RunHeadlessServer(QCoreApplication& app, const ProgramOptions& options) {
    ServerEngine engine(options.programDir, [](const std::string& line) { PrintLine(line); });

    bool closing = false;
    AdminServices* services = nullptr;
    auto closeProgram = [&] {
        if (closing) return;
        closing = true;
        if (services) services->Close();
        engine.Shutdown();
        app.quit();
    };
    HeadlessHost host(closeProgram);
    AdminServices admin(engine, host);
    services = &admin;

    const std::unique_ptr<QObject> signalWatch = WatchTerminationSignals(closeProgram);

    // Console lines from standard input; its end does not stop the server.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t eol;
        while (!closing && (eol = pending.find('\n')) != std::string::npos) {
            std::string line = text::Utf8ToCp1251(pending.substr(0, eol));
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            admin.console().RunLine(line);
        }
    });

    engine.Startup();
    admin.Start();
    return app.exec();
}

}  // namespace quorix::server
