/*
 * Turns termination and reload signals into calls on the Qt event loop. The handler writes the
 * signal number as one byte into a socket pair, and a notifier on the other end reads it and
 * dispatches.
 */
#include "server/admin/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::server {

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int number) {
    char byte = static_cast<char>(number);
    // The result of write is ignored because a signal handler has no way to report it.
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

std::unique_ptr<QObject> WatchTerminationSignals(std::function<void()> close, std::function<void()> reload) {
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (reload) std::signal(SIGHUP, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    auto notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [close = std::move(close), reload = std::move(reload)] {
                         char byte = 0;
                         if (::read(signalPipe[0], &byte, 1) != 1) return;
                         // Only SIGHUP reloads; SIGTERM and SIGINT both close.
                         if (byte == SIGHUP) reload();
                         else close();
                     });
    return notifier;
}

}  // namespace quorix::server
