#pragma once
// One encrypted connection: an OpenSSL session that reads the bytes the
// socket gave and writes into the connection's own outgoing buffer, through
// a small in-memory BIO, so it never touches a socket itself. Whatever moves
// the raw bytes (the epoll engine, a telnet connection) carries it.

#include "server/core/net/io_hook.h"

#include <functional>
#include <memory>
#include <string>

struct ssl_st;
struct ssl_ctx_st;

namespace quorix::net {

class TlsHook : public IoHook {
public:
    using Log = std::function<void(const std::string&)>;
    // `log` takes the one line a failed or late handshake is told in.
    TlsHook(ssl_ctx_st* context, std::string address, int port, Log log);
    ~TlsHook() override;
    TlsHook(const TlsHook&) = delete;
    TlsHook& operator=(const TlsHook&) = delete;

    Result Receive(std::string_view in, std::string& plain, std::string& wire) override;
    Result Seal(std::string_view plain, std::size_t& taken, std::string& wire) override;
    void Shutdown(std::string& wire) override;
    bool Ready() const override;
    void OnReadyTimeout() override;

    // Runs once when the handshake has completed.
    void SetOnReady(std::function<void()> onReady) { onReady_ = std::move(onReady); }
    // Runs when the hook goes (its connection closed).
    void SetOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
    // Whether the handshake resumed an earlier session.
    bool Resumed() const;

    // The BIO's ends (used by its callbacks).
    std::size_t ReadInput(char* to, std::size_t size);
    void WriteOutput(const char* from, std::size_t size) { output_->append(from, size); }

private:
    Result Fail(const char* what);

    ssl_st* ssl_ = nullptr;
    std::string address_;
    int port_ = 0;
    Log log_;
    std::function<void()> onReady_;
    std::function<void()> onEnd_;
    std::string_view input_;
    std::string* output_ = nullptr;
    bool ready_ = false;
};

}  // namespace quorix::net
