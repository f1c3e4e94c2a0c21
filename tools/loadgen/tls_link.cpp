#include "tools/loadgen/tls_link.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace quorix::loadgen {

namespace {

TlsLink::Step StepOf(ssl_st* ssl, int result) {
    switch (SSL_get_error(ssl, result)) {
    case SSL_ERROR_WANT_READ: return TlsLink::Step::WantRead;
    case SSL_ERROR_WANT_WRITE: return TlsLink::Step::WantWrite;
    default: return TlsLink::Step::Failed;
    }
}

}  // namespace

TlsLink::TlsLink(TlsMode mode) : mode_(mode) {
    if (mode_ == TlsMode::Off) return;
    ctx_ = SSL_CTX_new(TLS_client_method());
    // The load generator measures; it trusts the server it was pointed at.
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_NONE, nullptr);
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_mode(ctx_, SSL_MODE_RELEASE_BUFFERS);
    SSL_CTX_set_session_cache_mode(ctx_, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
}

TlsLink::~TlsLink() {
    if (session_) SSL_SESSION_free(session_);
    SSL_CTX_free(ctx_);
}

ssl_st* TlsLink::Open(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    SSL_set_connect_state(ssl);
    if (mode_ == TlsMode::Resumed && session_) SSL_set_session(ssl, session_);
    return ssl;
}

// A TLS 1.3 session is spent once it has been resumed: the newest one (a
// fresh ticket of the last login) is what the next client offers, as a
// returning user's client would.
void TlsLink::Remember(ssl_st* ssl) {
    if (mode_ != TlsMode::Resumed) return;
    SSL_SESSION* s = SSL_get1_session(ssl);
    if (!s || !SSL_SESSION_is_resumable(s)) {
        if (s) SSL_SESSION_free(s);
        return;
    }
    if (session_) SSL_SESSION_free(session_);
    session_ = s;
}

void TlsLink::CountResumed(ssl_st* ssl) {
    if (SSL_session_reused(ssl)) ++resumed_;
}

TlsLink::Step TlsLink::Handshake(ssl_st* ssl) {
    ERR_clear_error();
    const int r = SSL_do_handshake(ssl);
    return r == 1 ? Step::Done : StepOf(ssl, r);
}

TlsLink::Step TlsLink::Write(ssl_st* ssl, const char* data, std::size_t size, std::size_t& written) {
    ERR_clear_error();
    written = 0;
    const int r = SSL_write_ex(ssl, data, size, &written);
    return r == 1 ? Step::Done : StepOf(ssl, r);
}

TlsLink::Step TlsLink::Read(ssl_st* ssl, char* to, std::size_t size, std::size_t& got, bool& peerClosed) {
    ERR_clear_error();
    got = 0;
    peerClosed = false;
    const int r = SSL_read_ex(ssl, to, size, &got);
    if (r == 1) return Step::Done;
    if (SSL_get_error(ssl, r) == SSL_ERROR_ZERO_RETURN) {
        peerClosed = true;
        return Step::Failed;
    }
    return StepOf(ssl, r);
}

void TlsLink::Free(ssl_st* ssl) { SSL_free(ssl); }

}  // namespace quorix::loadgen
