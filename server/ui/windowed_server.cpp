#include "server/ui/windowed_server.h"

#include "server/core/server_engine.h"
#include "server/ui/log_relay.h"
#include "server/ui/main_form.h"
#include "server/ui/pictures.h"
#include "server/ui/server_windows.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::server {

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int RunWindowedServer(int argc, char** argv, const ProgramOptions& options) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the tray keeps a hidden window alive
    app.setWindowIcon(ProgramIcon());
    LogRelay relay;
    ServerEngine engine(options.programDir, [&relay](const std::string& entry) { relay.Write(entry); });
    ServerWindows windows(engine, relay);
    QObject::connect(&windows.main(), &TMainForm::closed, &app, &QCoreApplication::quit);

    // SIGTERM and SIGINT close the window as DOWN does: statistics and
    // history are written.
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &byte, 1);
        windows.main().CloseProgram();
    });

    windows.Start();
    return app.exec();
}

}  // namespace quorix::server
