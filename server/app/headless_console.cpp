#include "server/app/headless_console.h"

#include "common/text.h"
#include "server/admin/admin_services.h"
#include "server/admin/console/console_input.h"
#include "server/admin/termination_signals.h"
#include "server/core/server_engine.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace quorix::server {

namespace {

// Standard output is flushed a moment after a line, not per line nor per
// pass: a busy server writes a line per message, and a flush queued for the
// next pass would wake the event loop once more for each.
constexpr int kFlushDelayMs = 20;

// Terminals show UTF-8; the server's texts are Windows-1251 with CR LF.
void PrintLine(const std::string& text) {
    std::string out = text::Cp1251ToUtf8(text);
    std::erase(out, '\r');
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    static bool flushQueued = false;
    if (!flushQueued && QCoreApplication::instance()) {
        flushQueued = true;
        QTimer::singleShot(kFlushDelayMs, Qt::CoarseTimer, QCoreApplication::instance(), [] {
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
    std::function<void()> stopInput;
    auto closeProgram = [&] {
        if (closing) return;
        closing = true;
        if (stopInput) stopInput();
        if (services) services->Close();
        engine.Shutdown();
        app.quit();
    };
    HeadlessHost host(closeProgram);
    AdminServices admin(engine, host);
    services = &admin;

    const std::unique_ptr<QObject> signalWatch = WatchTerminationSignals(closeProgram, [&engine] { engine.ReloadCertificate(); });

    // Console lines from standard input, once the deferred start has run.
    ConsoleInput input(STDIN_FILENO, engine, [&](const std::string& line) { admin.console().RunLine(line); });
    stopInput = [&input] { input.Stop(); };

    engine.Startup();
    admin.Start();
    return app.exec();
}

}  // namespace quorix::server
