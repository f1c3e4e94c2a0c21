/*
 * Builds a fresh P-256 key and a self-signed certificate in memory with OpenSSL, turns both into
 * PEM text through memory BIOs, and writes the key file before the certificate file. It also turns
 * a certificate's SHA-256 digest into colon-joined hex and reads the machine's host name. The
 * OpenSSL objects live in unique_ptrs with one overloaded deleter, so every early return frees
 * them. Failures come back as text, and an empty string means success.
 */
#include "server/core/net/tls_certificate.h"

#include "common/atomic_file.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace quorix::net {

namespace {

// That is 315,360,000 seconds with leap days ignored, added to the current time for notAfter.
constexpr long kValidSeconds = 10L * 365 * 24 * 3600;  // ten years
constexpr long kBackdateSeconds = 3600;                // clocks a little behind still accept it
constexpr int kSerialBits = 64;

// One deleter serves every OpenSSL type used here, and overload resolution picks the matching free
// function.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Takes the earliest queued error and clears the rest, so a reason left over from earlier never
// shows. With an empty queue only `what` comes back, e.g. "cannot make a key".
std::string OpenSslError(const char* what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    const char* reason = code ? ERR_reason_error_string(code) : nullptr;
    return std::string(what) + (reason ? std::string(": ") + reason : std::string());
}

std::string BioText(BIO* bio) {
    char* data = nullptr;
    // The copy is bounded by the length the call reports, not by any terminator in the BIO's
    // bytes.
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::string LocalHostName() {
    char name[256] = {};
    // The last byte is never written by the call, so the name stays terminated even when cut
    // short. A failed call or an empty name gives "localhost".
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

std::string MakeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key,
                                      const std::string& hostName) {
    // Starts from an empty error queue so OpenSslError reports this call's own failure.
    ERR_clear_error();
    Owned<EVP_PKEY> pkey(EVP_EC_gen("P-256"));
    if (!pkey) return OpenSslError("cannot make a key");
    Owned<X509> x509(X509_new());
    Owned<BIGNUM> serial(BN_new());
    // 64 random bits become the serial, and the chain stops at the first failing step.
    if (!x509 || !serial || !BN_rand(serial.get(), kSerialBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x509.get())))
        return OpenSslError("cannot make a certificate");
    // The version is zero-based, so 2 means an X.509 v3 certificate, which the extension below
    // needs.
    X509_set_version(x509.get(), 2);
    // notBefore is now minus one hour, and notAfter is now plus ten years.
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -kBackdateSeconds);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), kValidSeconds);
    X509_set_pubkey(x509.get(), pkey.get());
    X509_NAME* name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(hostName.c_str()),
                               -1, -1, 0);
    // Issuer equals subject, so the certificate is signed by its own key.
    X509_set_issuer_name(x509.get(), name);
    X509V3_CTX v3{};
    X509V3_set_ctx_nodb(&v3);
    // Issuer and subject are both this certificate, and the alt-name code consults them.
    X509V3_set_ctx(&v3, x509.get(), x509.get(), nullptr, nullptr, 0);
    const std::string altName = "DNS:" + hostName;
    // For host "myhost" the value is "DNS:myhost".
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, altName.c_str()));
    if (ext) X509_add_ext(x509.get(), ext.get(), -1);
    ERR_clear_error();  // a host name that is no DNS name just goes without the extension
    if (!X509_sign(x509.get(), pkey.get(), EVP_sha256())) return OpenSslError("cannot sign the certificate");

    Owned<BIO> keyText(BIO_new(BIO_s_mem()));
    Owned<BIO> certText(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_PrivateKey(keyText.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_bio_X509(certText.get(), x509.get()))
        return OpenSslError("cannot write the certificate");
    // The key first: a certificate without its key is of no use.
    if (!WriteFileAtomically(key, BioText(keyText.get()), true))
        return "cannot write " + key.string() + ": " + std::strerror(errno);
    // errno is saved before remove() can change it. The key just written is then deleted, so no
    // key stays behind without its certificate.
    if (!WriteFileAtomically(certificate, BioText(certText.get()))) {
        const int error = errno;
        std::error_code ec;
        std::filesystem::remove(key, ec);
        return "cannot write " + certificate.string() + ": " + std::strerror(error);
    }
    return std::string();
}

std::string Sha256Fingerprint(x509_st* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A null certificate or a failed digest gives an empty string.
    if (!certificate || !X509_digest(certificate, EVP_sha256(), digest, &size)) return std::string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        if (i > 0) text += ':';
        // Each byte is written high nibble first, so 0xA7 becomes "A7". 32 bytes give 64 digits
        // and 31 colons, 95 characters in all.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace quorix::net
