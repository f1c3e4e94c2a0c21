#pragma once
// A TLS client for the tests, written on OpenSSL's client side (the
// server's code is not used): a non-blocking socket to a loopback address
// whose handshake, reads and writes pump the in-process server's event loop
// while they wait.

#include "protocol/frame.h"
#include "tests/server/chat_fixture.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;
struct ssl_session_st;

namespace quorix::testing {

// A TCP connection to `address` (an IPv4 or IPv6 literal) on `port`,
// optionally from `from`; -1 when the socket cannot be made.
int ConnectTo(const std::string& address, uint16_t port, const std::string& from = {});

// Whether this machine has a working IPv6 loopback.
bool HaveIpv6Loopback();

class TlsTestClient : public FrameInbox {
public:
    // Connects and starts the handshake; `resume` offers an earlier session.
    TlsTestClient(uint16_t port, const std::string& address = "127.0.0.1", ssl_session_st* resume = nullptr,
                  const std::string& from = {});
    ~TlsTestClient();
    TlsTestClient(const TlsTestClient&) = delete;
    TlsTestClient& operator=(const TlsTestClient&) = delete;

    // Completes the handshake; false when it fails or does not end in time.
    bool Handshake(int ms = 5000);
    // SHA-256 fingerprint of the server's certificate, as the server shows it.
    std::string Fingerprint() const;
    bool Resumed() const;
    // The session to resume later (owned by the caller: SSL_SESSION_free).
    ssl_session_st* TakeSession() const;

    void SendRaw(std::string_view bytes);
    void Send(std::string_view message) { SendRaw(protocol::EncodeFrame(message)); }
    bool Login(const std::string& nick);
    // Plain bytes received so far (telnet), all of them.
    std::string TakeText();
    bool WaitForText(std::string_view text, int ms = 3000);

private:
    void ReadAvailable() override;
    int fd_ = -1;
    ssl_ctx_st* ctx_ = nullptr;
    ssl_st* ssl_ = nullptr;
    std::string text_;
};

}  // namespace quorix::testing
