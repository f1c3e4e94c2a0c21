/*
 * Drives a server-side OpenSSL session over a custom BIO. The BIO's read end drains the bytes
 * handed to Receive, and its write end appends to the caller's outgoing string. Receive, Seal and
 * Shutdown each first point input_ and output_ at their own arguments, so any records OpenSSL
 * produces land in that call's wire buffer. Receive completes the handshake, fires the ready
 * callback once, and then drains all decrypted data. Seal encrypts only after the handshake.
 */
#include "server/core/net/tls_hook.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cstring>

namespace quorix::net {

namespace {

// Plain bytes taken out of the session per call.
constexpr std::size_t kReadPiece = 16 * 1024;

// Returns 1 when bytes were copied. With nothing left it flags a retryable read, so OpenSSL
// reports SSL_ERROR_WANT_READ rather than end of stream.
int BioRead(BIO* bio, char* to, std::size_t size, std::size_t* done) {
    auto* hook = static_cast<TlsHook*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    *done = hook->ReadInput(to, size);
    if (*done > 0) return 1;
    BIO_set_retry_read(bio);
    return 0;
}

// Writes never block or retry: every byte is appended to the current output string and reported
// done.
int BioWrite(BIO* bio, const char* from, std::size_t size, std::size_t* done) {
    auto* hook = static_cast<TlsHook*>(BIO_get_data(bio));
    BIO_clear_retry_flags(bio);
    hook->WriteOutput(from, size);
    *done = size;
    return 1;
}

// Only flush succeeds; every other control command reports 0, which means unsupported.
long BioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int BioCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

// The method is built once on first use, shared by every hook, and never freed.
const BIO_METHOD* ConnectionBuffers() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "connection buffers");
        BIO_meth_set_read_ex(m, BioRead);
        BIO_meth_set_write_ex(m, BioWrite);
        BIO_meth_set_ctrl(m, BioControl);
        BIO_meth_set_create(m, BioCreate);
        return m;
    }();
    return method;
}

// The reason of the last OpenSSL failure, in words.
std::string LastError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    // An empty queue still yields text. A code without a known reason gives its number as "error
    // N".
    if (code == 0) return "connection error";
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "error " + std::to_string(ERR_GET_REASON(code));
}

}  // namespace

TlsHook::TlsHook(ssl_ctx_st* context, std::string address, int port, Log log)
    : ssl_(SSL_new(context)), address_(std::move(address)), port_(port), log_(std::move(log)) {
    // The BIO carries this hook as its data, and the callbacks cast it back.
    BIO* bio = BIO_new(ConnectionBuffers());
    BIO_set_data(bio, this);
    // The same BIO serves both directions, and the session owns it from here on.
    SSL_set_bio(ssl_, bio, bio);
    // Sets the server role: the session waits for the client's hello.
    SSL_set_accept_state(ssl_);
}

TlsHook::~TlsHook() {
    // The session, and with it the BIO, is freed before onEnd_ runs.
    SSL_free(ssl_);
    if (onEnd_) onEnd_();
}

std::size_t TlsHook::ReadInput(char* to, std::size_t size) {
    // Copies as much as fits and drops it from the view, so the next call continues where this one
    // stopped. It returns 0 once the input is used up.
    const std::size_t n = std::min(size, input_.size());
    std::memcpy(to, input_.data(), n);
    input_.remove_prefix(n);
    return n;
}

bool TlsHook::Ready() const { return ready_; }

bool TlsHook::Resumed() const { return SSL_session_reused(ssl_) == 1; }

IoHook::Result TlsHook::Fail(const char* what) {
    const std::string reason = LastError();
    if (log_)
        log_(std::string(what) + " with IP " + address_ + ", port " + std::to_string(port_) + " failed: " + reason +
             "; connection closed");
    return Result::Failed;
}

IoHook::Result TlsHook::Receive(std::string_view in, std::string& plain, std::string& wire) {
    // These pointers are valid only during this call, and OpenSSL touches the BIO only inside it.
    input_ = in;
    output_ = &wire;
    ERR_clear_error();
    if (!ready_) {
        const int r = SSL_do_handshake(ssl_);
        if (r != 1) {
            const int error = SSL_get_error(ssl_, r);
            // Waits for more of the client's bytes; any reply records are already in wire.
            if (error == SSL_ERROR_WANT_READ) return Result::Ok;
            return Fail("TLS handshake");
        }
        ready_ = true;
        // ready_ stays true afterwards, so this runs once per hook.
        if (onReady_) onReady_();
    }
    char piece[kReadPiece];
    // Drains everything decrypted, 16 KiB per call, including data that arrived with the last
    // handshake message. The loop ends with WANT_READ once the input is consumed.
    for (;;) {
        std::size_t got = 0;
        const int r = SSL_read_ex(ssl_, piece, sizeof piece, &got);
        if (r == 1) {
            plain.append(piece, got);
            continue;
        }
        const int error = SSL_get_error(ssl_, r);
        if (error == SSL_ERROR_WANT_READ) return Result::Ok;
        // The peer sent close_notify.
        if (error == SSL_ERROR_ZERO_RETURN) return Result::PeerClosed;
        return Fail("TLS connection");
    }
}

IoHook::Result TlsHook::Seal(std::string_view plain, std::size_t& taken, std::string& wire) {
    taken = 0;
    // Before the handshake nothing is taken, and the caller keeps its bytes.
    if (!ready_ || plain.empty()) return Result::Ok;
    // No received bytes belong to this call, so a read attempt sees WANT_READ.
    input_ = {};
    output_ = &wire;
    ERR_clear_error();
    if (SSL_write_ex(ssl_, plain.data(), plain.size(), &taken) == 1) return Result::Ok;
    return Fail("TLS connection");
}

void TlsHook::Shutdown(std::string& wire) {
    if (!ready_) return;
    input_ = {};
    output_ = &wire;
    ERR_clear_error();
    SSL_shutdown(ssl_);  // sends close_notify; the peer's answer is not waited for
    // Errors from the shutdown are dropped so they cannot appear in a later failure's reason.
    ERR_clear_error();
}

void TlsHook::OnReadyTimeout() {
    if (log_)
        log_("TLS handshake with IP " + address_ + ", port " + std::to_string(port_) +
             " not finished in time; connection closed");
}

}  // namespace quorix::net
