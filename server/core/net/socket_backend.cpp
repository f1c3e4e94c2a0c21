// Picks the socket engine's backend: io_uring unless the environment asks
// for epoll, and epoll wherever the system refuses io_uring (an old kernel,
// io_uring switched off, a container's system-call filter).

#include "server/core/net/socket_backend.h"

#include <cstdlib>
#include <string_view>

namespace quorix::net {

namespace {
constexpr const char* kBackendVariable = "QUORIX_SOCKET_BACKEND";
}  // namespace

std::unique_ptr<SocketBackend> MakeSocketBackend(BackendSink& sink, BackendChoice choice, std::string& note) {
    note.clear();
    if (choice == BackendChoice::Default) {
        const char* named = std::getenv(kBackendVariable);
        const std::string_view name = named ? named : "";
        if (name == "epoll") {
            choice = BackendChoice::Epoll;
        } else {
            if (!name.empty() && name != "io_uring")
                note = std::string(kBackendVariable) + "=" + std::string(name) + " is not a backend (epoll, io_uring)";
            choice = BackendChoice::Uring;
        }
    }
    if (choice == BackendChoice::Uring) {
        std::string error;
        if (auto uring = MakeUringBackend(sink, error)) return uring;
        note = "io_uring refused: " + error;
    }
    return MakeEpollBackend(sink);
}

}  // namespace quorix::net
