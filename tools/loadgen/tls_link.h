#pragma once
// The load generator's client side of TLS: one context for all simulated
// clients and, when handshakes are to be resumed, the session the first
// client got, offered by every later one.

#include <cstddef>
#include <string>

struct ssl_st;
struct ssl_ctx_st;
struct ssl_session_st;

namespace quorix::loadgen {

enum class TlsMode { Off, Full, Resumed };

class TlsLink {
public:
    explicit TlsLink(TlsMode mode);
    ~TlsLink();
    TlsLink(const TlsLink&) = delete;
    TlsLink& operator=(const TlsLink&) = delete;

    bool on() const { return mode_ != TlsMode::Off; }
    // A client session on `fd`, offering the remembered session if any.
    ssl_st* Open(int fd);
    // Keeps the session of a client that has logged in (its ticket has come).
    void Remember(ssl_st* ssl);

    // Outcome of one non-blocking step.
    enum class Step { Done, WantRead, WantWrite, Failed };
    static Step Handshake(ssl_st* ssl);
    // Writes what it can; `written` is set.
    static Step Write(ssl_st* ssl, const char* data, std::size_t size, std::size_t& written);
    // Reads what it can; `got` is set (0 with WantRead when nothing waits).
    static Step Read(ssl_st* ssl, char* to, std::size_t size, std::size_t& got, bool& peerClosed);
    static void Free(ssl_st* ssl);

    std::size_t resumed() const { return resumed_; }
    void CountResumed(ssl_st* ssl);

private:
    TlsMode mode_;
    ssl_ctx_st* ctx_ = nullptr;
    ssl_session_st* session_ = nullptr;
    std::size_t resumed_ = 0;
};

}  // namespace quorix::loadgen
