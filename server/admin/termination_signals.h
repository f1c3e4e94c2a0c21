#pragma once
// SIGTERM and SIGINT close the program the way DOWN does; SIGHUP reads the
// TLS certificate again (after a renewal). A signal handler
// may do next to nothing, so it only writes a byte to a socket pair whose
// other end the event loop watches. SIGPIPE is ignored: a write to a peer
// that went away fails instead.

#include <QObject>

#include <functional>
#include <memory>

namespace quorix::server {

// Every SIGTERM or SIGINT calls `close`, every SIGHUP `reload`, on the
// event loop while the returned watch lives. Once per program.
std::unique_ptr<QObject> WatchTerminationSignals(std::function<void()> close, std::function<void()> reload = {});

}  // namespace quorix::server
