#pragma once
// How the socket engine waits for sockets and moves their bytes. The engine
// keeps the connections, their queues and their closing; a backend only
// reads, writes and reports back through BackendSink. One backend per file:
// epoll (readiness, then one system call per read or write) and io_uring
// (the reads and writes of a whole pass handed over in one call).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorix::net {

struct Connection;

// What a backend tells the engine.
class BackendSink {
public:
    virtual ~BackendSink() = default;
    virtual Connection* Slot(uint32_t slot) = 0;
    // Listener number `index` has connections waiting.
    virtual void ListenerReady(uint32_t index) = 0;
    virtual void Received(Connection& c, const char* data, std::size_t size) = 0;
    // The peer ended the stream (`error` 0) or reading failed (errno).
    virtual void ReadEnded(Connection& c, int error) = 0;
    // `size` bytes of c's outgoing bytes left (the engine may queue more).
    virtual void Wrote(Connection& c, std::size_t size) = 0;
    // A write failed (errno, or 0 when the system took nothing).
    virtual void SendFailed(Connection& c, int error) = 0;
    // A closed connection's slot may be used again.
    virtual void Released(Connection& c) = 0;
};

class SocketBackend {
public:
    virtual ~SocketBackend() = default;
    virtual const char* Name() const = 0;
    // Readable when Poll has something to deliver.
    virtual int Descriptor() const = 0;
    virtual void WatchListener(int fd, uint32_t index, bool watch) = 0;
    // A new connection: start reading it.
    virtual void Opened(Connection& c) = 0;
    // c.readPaused changed.
    virtual void ReadingChanged(Connection& c) = 0;
    // Starts writing c's outgoing bytes (c.GatherRaw; nothing when a write is
    // under way, whose end takes what came meanwhile).
    virtual void Write(Connection& c) = 0;
    // Hands over what the pass started. True when completions wait for Poll.
    virtual bool Submit() = 0;
    // Delivers what is ready, without waiting; false when nothing was.
    virtual bool Poll() = 0;
    // Closes c's descriptor. True when the slot is free now; otherwise
    // Released follows once the system has given back c's requests.
    virtual bool Release(Connection& c) = 0;
};

enum class BackendChoice { Default, Epoll, Uring };

// The backend to use: `choice`, or with Default the QUORIX_SOCKET_BACKEND
// environment variable ("epoll" or "io_uring"), else io_uring. Where the
// system refuses io_uring, epoll, with the reason in `note`.
std::unique_ptr<SocketBackend> MakeSocketBackend(BackendSink& sink, BackendChoice choice, std::string& note);

std::unique_ptr<SocketBackend> MakeEpollBackend(BackendSink& sink);
// Null, with the reason in `error`, when the system refuses io_uring.
std::unique_ptr<SocketBackend> MakeUringBackend(BackendSink& sink, std::string& error);

}  // namespace quorix::net
