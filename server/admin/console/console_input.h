#pragma once
// Console lines from a file descriptor: the headless server's standard
// input. Nothing is read until the engine's deferred start has run, so the
// lines of a script piped in run after the automatic start, in the order
// written, and a piped START or RESTART does not race it. The end of the
// input stops the reading, not the server.

#include <QObject>

#include <functional>
#include <string>

class QSocketNotifier;

namespace quorix::server {

class ServerEngine;

class ConsoleInput : public QObject {
public:
    using RunLine = std::function<void(const std::string& line)>;

    // Make it before ServerEngine::Startup: reading starts when the engine
    // reports that start-up finished. Lines reach `run` in Windows-1251
    // without their line end.
    ConsoleInput(int fd, ServerEngine& server, RunLine run, QObject* parent = nullptr);
    ~ConsoleInput() override;

    // No further line runs (the program is closing).
    void Stop();
    bool reading() const;

private:
    void OnReadable();

    int fd_;
    RunLine run_;
    QSocketNotifier* notifier_;
    std::string pending_;
    bool stopped_ = false;
};

}  // namespace quorix::server
