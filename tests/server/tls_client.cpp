/*
 * Implements the test-side TLS client and two socket helpers on POSIX sockets and OpenSSL.
 * ConnectTo makes a non-blocking TCP socket and only starts its connect, so the handshake, writes
 * and reads that follow retry inside PumpUntil while the in-process server runs between attempts.
 * Every decrypted byte goes two ways: into text_ for telnet checks, and through Take into the
 * FrameInbox for frame checks. The constructor starts the handshake and Handshake completes it.
 */
#include "tls_client.h"

#include "chat_fixture.h"
#include "protocol/requests.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorix::testing {

namespace {

// Tries an IPv4 literal first, then IPv6, and does not resolve host names, so "localhost" returns
// false. `out` is zeroed first because both casts alias the same storage and only the matching
// branch writes to it.
bool MakeAddress(const std::string& text, uint16_t port, sockaddr_storage& out, socklen_t& len) {
    out = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        len = sizeof *v4;
        return true;
    }
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        len = sizeof *v6;
        return true;
    }
    return false;
}

}  // namespace

// The connect result is not checked: on a non-blocking socket it normally reports EINPROGRESS, so
// a refused connection only shows later as a failed handshake, read or write, never as -1.
int ConnectTo(const std::string& address, uint16_t port, const std::string& from) {
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (!MakeAddress(address, port, addr, len)) return -1;
    int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (!from.empty()) {
        sockaddr_storage local{};
        socklen_t localLen = 0;
        if (!MakeAddress(from, 0, local, localLen) ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&local), localLen) != 0) {
            ::close(fd);
            return -1;
        }
    }
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
    // TCP_NODELAY sends small records, such as one telnet line, at once instead of holding them
    // back to merge them.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Binding ::1 with port 0 proves the loopback address exists without connecting anywhere; the
// socket is closed straight away.
bool HaveIpv6Loopback() {
    int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_addr = in6addr_loopback;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

TlsTestClient::TlsTestClient(uint16_t port, const std::string& address, ssl_session_st* resume,
                             const std::string& from)
    : FrameInbox(3000), fd_(ConnectTo(address, port, from)) {
    ctx_ = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_NONE, nullptr);  // the tests compare fingerprints instead
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // An offered session is only a request; Resumed tells, after the handshake, whether the server
    // took it.
    if (resume) SSL_set_session(ssl_, resume);
    SSL_set_connect_state(ssl_);
    PumpFor(5);
}

TlsTestClient::~TlsTestClient() {
    // A session closed without a farewell could not be resumed later.
    if (SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
    SSL_free(ssl_);
    SSL_CTX_free(ctx_);
    // fd_ is -1 when ConnectTo failed, so only a real descriptor is closed; the pump that follows
    // lets the server see the hang-up.
    if (fd_ >= 0) ::close(fd_);
    PumpFor(5);
}

// Each pump step retries SSL_do_handshake. WANT_READ or WANT_WRITE means the socket is not ready
// yet, so the step returns false and waiting goes on; any other error sets `failed` and ends the
// wait at once. ERR_clear_error stops an old queued error from being reported by SSL_get_error.
bool TlsTestClient::Handshake(int ms) {
    bool failed = false;
    const bool done = PumpUntil([&] {
        ERR_clear_error();
        const int r = SSL_do_handshake(ssl_);
        if (r == 1) return true;
        const int error = SSL_get_error(ssl_, r);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) failed = true;
        return failed;
    }, ms);
    return done && !failed;
}

std::string TlsTestClient::Fingerprint() const {
    // The get1 call takes a reference, which the X509_free below gives back.
    X509* cert = SSL_get1_peer_certificate(ssl_);
    if (!cert) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    X509_digest(cert, EVP_sha256(), digest, &size);
    X509_free(cert);
    std::string text;
    char pair[4];
    // Uppercase hex pairs joined by colons: bytes 0x0a, 0xff give "0A:FF", and the 32 bytes of
    // SHA-256 give 95 characters. `pair` holds a colon, two digits and the terminator.
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, i ? ":%02X" : "%02X", digest[i]);
        text += pair;
    }
    return text;
}

bool TlsTestClient::Resumed() const { return SSL_session_reused(ssl_) == 1; }

ssl_session_st* TlsTestClient::TakeSession() const { return SSL_get1_session(ssl_); }

// Keeps writing from `sent` across pump steps while the socket would block, so a large frame goes
// out in pieces; any other error ends the wait early.
void TlsTestClient::SendRaw(std::string_view bytes) {
    std::size_t sent = 0;
    PumpUntil([&] {
        while (sent < bytes.size()) {
            std::size_t n = 0;
            if (SSL_write_ex(ssl_, bytes.data() + sent, bytes.size() - sent, &n) != 1) {
                const int error = SSL_get_error(ssl_, 0);
                return error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
            }
            sent += n;
        }
        return true;
    }, 5000);
    PumpFor(5);
}

// Succeeds once a frame with code 20, the LOGGEDIN code the chat tests use, arrives within the
// wait.
bool TlsTestClient::Login(const std::string& nick) {
    protocol::LoginRequest login;
    login.nickname = nick;
    login.realName = nick + " real";
    login.colour = 0x102030;
    Send(protocol::BuildLogin(login));
    return !NextWithCode(20).empty();
}

// Reads in 64 KiB chunks until OpenSSL has nothing more to decrypt. WANT_READ ends the loop
// quietly, while a close from the server or any other error sets eof_.
void TlsTestClient::ReadAvailable() {
    char buffer[65536];
    for (;;) {
        std::size_t n = 0;
        ERR_clear_error();
        if (SSL_read_ex(ssl_, buffer, sizeof buffer, &n) == 1) {
            text_.append(buffer, n);
            Take(buffer, n);
            continue;
        }
        const int error = SSL_get_error(ssl_, 0);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) eof_ = true;
        break;
    }
}

// Reads what has arrived, then empties the text buffer, so a later WaitForText only matches text
// that comes afterwards.
std::string TlsTestClient::TakeText() {
    ReadAvailable();
    return std::exchange(text_, std::string());
}

// Searches the whole accumulated text rather than each read, so a match may span several TLS
// records.
bool TlsTestClient::WaitForText(std::string_view text, int ms) {
    return PumpUntil([&] {
        ReadAvailable();
        return text_.find(text) != std::string::npos;
    }, ms);
}

}  // namespace quorix::testing
