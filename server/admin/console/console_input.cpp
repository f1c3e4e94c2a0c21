/*
 * Reads the descriptor through a Qt socket notifier that stays disabled until the engine's
 * startupFinished signal. It buffers the bytes and hands each complete line to the run callback.
 * Stop and the end of input both disable the notifier, and stopped_ keeps a later startupFinished
 * from enabling it again.
 */
#include "server/admin/console/console_input.h"

#include "common/text.h"
#include "server/core/server_engine.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace quorix::server {

namespace {
constexpr std::size_t kReadChunk = 4096;
// A line longer than this is no console command; it is dropped rather than
// held without bound.
constexpr std::size_t kLongestLine = 64 * 1024;
}  // namespace

ConsoleInput::ConsoleInput(int fd, ServerEngine& server, RunLine run, QObject* parent)
    : QObject(parent), fd_(fd), run_(std::move(run)), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    connect(&server, &ServerEngine::startupFinished, this, [this] {
        if (!stopped_) notifier_->setEnabled(true);
    });
}

ConsoleInput::~ConsoleInput() = default;

void ConsoleInput::Stop() {
    stopped_ = true;
    notifier_->setEnabled(false);
}

bool ConsoleInput::reading() const { return notifier_->isEnabled(); }

void ConsoleInput::OnReadable() {
    char buffer[kReadChunk];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // Zero is the end of input and a negative value is a read error; either one disables the
    // notifier and leaves the engine running.
    if (n <= 0) {
        notifier_->setEnabled(false);
        return;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    std::size_t eol;
    // stopped_ is checked before every line, so once a line's command has called Stop, the rest of
    // the buffered lines do not run.
    while (!stopped_ && (eol = pending_.find('\n')) != std::string::npos) {
        std::string line = text::Utf8ToCp1251(pending_.substr(0, eol));
        pending_.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run_(line);
    }
    // Only an unterminated remainder can be left here, since every complete line was taken out
    // above.
    if (pending_.size() > kLongestLine) pending_.clear();
}

}  // namespace quorix::server
