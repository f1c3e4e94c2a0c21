#include "server/app/headless_console.h"

#include "common/text.h"
#include "server/admin/console.h"
#include "server/core/server_engine.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::server {

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Terminals show UTF-8; the server's texts are Windows-1251.
void PrintLine(const std::string& text) {
    std::string out = text::Cp1251ToUtf8(text);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int RunHeadlessServer(QCoreApplication& app, const ProgramOptions& options) {
    ServerEngine engine(options.programDir, [](const std::string& line) { PrintLine(line); });

    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    bool closing = false;
    auto closeProgram = [&] {
        if (closing) return;
        closing = true;
        engine.Shutdown();
        app.quit();
    };
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, closeProgram);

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
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string line = text::Utf8ToCp1251(pending.substr(0, eol));
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ConsoleResult result = ExecuteConsoleLine(engine, line);
            if (result.quit) {
                closeProgram();
                return;
            }
        }
    });

    engine.Startup();
    return app.exec();
}

}  // namespace quorix::server
