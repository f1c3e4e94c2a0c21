#include "server/core/net/tls_server.h"

#include "server/core/net/address_text.h"
#include "server/core/net/tls_certificate.h"
#include "server/core/net/tls_hook.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorix::net {

namespace {

// Resumed handshakes skip the key exchange: the id context names this server.
constexpr unsigned char kSessionContext[] = "quorix chat";
// One ticket per handshake is enough to resume; each costs a little work.
constexpr std::size_t kTicketsPerHandshake = 1;

std::string OpenSslReason() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    const char* reason = code ? ERR_reason_error_string(code) : nullptr;
    return reason ? reason : "unknown error";
}

// Says why a file cannot be read, before OpenSSL's vaguer words.
bool Readable(const std::filesystem::path& file, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    return true;
}

ssl_ctx_st* NewContext() {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The library's own cipher choices stand; only renegotiation is refused.
    long options = SSL_OP_NO_RENEGOTIATION;
#ifdef SSL_OP_NO_CLIENT_RENEGOTIATION
    options |= SSL_OP_NO_CLIENT_RENEGOTIATION;
#endif
    SSL_CTX_set_options(ctx, options);
    // Idle connections give their read and write buffers back.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext - 1);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
    SSL_CTX_set_num_tickets(ctx, kTicketsPerHandshake);
    return ctx;
}

}  // namespace

struct TlsServer::Tally {
    std::size_t total = 0;
    std::unordered_map<std::string, std::size_t> byGroup;
    std::unordered_map<std::string, bool> refusalLogged;
};

TlsServer::TlsServer(Log log)
    : log_(std::move(log)), tally_(std::make_shared<Tally>()), handshakeCount_(tally_->total) {}

TlsServer::~TlsServer() { SSL_CTX_free(context_); }

bool TlsServer::Load(const std::filesystem::path& certificate, const std::filesystem::path& key,
                     std::string& error) {
    if (!Readable(certificate, error) || !Readable(key, error)) return false;
    ERR_clear_error();
    SSL_CTX* ctx = NewContext();
    if (!ctx) {
        error = "cannot set up TLS: " + OpenSslReason();
        return false;
    }
    if (SSL_CTX_use_certificate_chain_file(ctx, certificate.c_str()) != 1) {
        error = certificate.string() + " holds no usable certificate: " + OpenSslReason();
    } else if (SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        // A key that is fine in itself but not the certificate's is told as such.
        const unsigned long code = ERR_peek_last_error();
        const bool mismatch = ERR_GET_LIB(code) == ERR_LIB_X509 && ERR_GET_REASON(code) == X509_R_KEY_VALUES_MISMATCH;
        error = mismatch ? "the key in " + key.string() + " does not belong to the certificate in " +
                               certificate.string()
                         : key.string() + " holds no usable key: " + OpenSslReason();
        ERR_clear_error();
    } else if (SSL_CTX_check_private_key(ctx) != 1) {
        error = "the key in " + key.string() + " does not belong to the certificate in " + certificate.string();
        ERR_clear_error();
    } else {
        SSL_CTX_free(context_);  // sessions already open hold their own reference
        context_ = ctx;
        fingerprint_ = Sha256Fingerprint(SSL_CTX_get0_certificate(ctx));
        certificate_ = certificate;
        key_ = key;
        return true;
    }
    SSL_CTX_free(ctx);
    return false;
}

std::unique_ptr<IoHook> TlsServer::NewHook(const std::string& address, int port) {
    if (!context_) return nullptr;
    const std::string group = AddressGroup(address);
    std::size_t& inProgress = tally_->byGroup[group];
    if (inProgress >= kMostHandshakesPerAddress) {
        // One line per flood, not one per refused connection.
        bool& logged = tally_->refusalLogged[group];
        if (!logged && log_)
            log_("More than " + std::to_string(kMostHandshakesPerAddress) + " TLS handshakes at once from " + group +
                 "; further connections refused until some finish");
        logged = true;
        return nullptr;
    }
    ++inProgress;
    ++tally_->total;
    auto hook = std::make_unique<TlsHook>(context_, address, port, log_);
    // A handshake counts until it completes or its connection goes.
    auto done = std::make_shared<bool>(false);
    auto finish = [tally = tally_, group, done] {
        if (*done) return;
        *done = true;
        --tally->total;
        auto it = tally->byGroup.find(group);
        if (it == tally->byGroup.end()) return;
        if (--it->second == 0) {
            tally->byGroup.erase(it);
            tally->refusalLogged.erase(group);
        }
    };
    hook->SetOnReady(finish);
    hook->SetOnEnd(finish);
    return hook;
}

}  // namespace quorix::net
