// The server engine's encrypted connections: which certificate serves the
// TLS ports, making one at the first start when none is configured, and
// reading it again after a renewal.

#include "server/core/server_engine.h"

#include "common/ini_file.h"
#include "server/core/net/tls_certificate.h"

#include <system_error>

namespace quorix::server {

namespace {

// Where the certificate and key are read from. selfSigned marks the pair in the data folder, which
// is made when both files are missing.
struct CertificatePaths {
    std::filesystem::path certificate, key;
    bool selfSigned = false;
};

}  // namespace

// Picks the pair, makes a self-signed one if needed, and loads it. It returns an empty string on
// success and the error text otherwise. With neither setting given, the data-folder files are
// used; with only one given, nothing is loaded.
std::string ServerEngine::LoadCertificate() {
    CertificatePaths paths;
    if (settings_.tlsCertificate.empty() && settings_.tlsKey.empty()) {
        paths = {DataFile(kSelfSignedCertificateFile), DataFile(kSelfSignedKeyFile), true};
    } else if (settings_.tlsCertificate.empty() || settings_.tlsKey.empty()) {
        return "server.ini names only one of [tls] certificate and key; both are needed";
    } else {
        paths = {ResolveFolder(programDir_, settings_.tlsCertificate), ResolveFolder(programDir_, settings_.tlsKey)};
    }
    std::error_code ec;
    // A pair is made only when both files are missing. A lone certificate or key therefore goes to
    // Load and fails there instead of being overwritten.
    if (paths.selfSigned && !std::filesystem::exists(paths.certificate, ec) &&
        !std::filesystem::exists(paths.key, ec)) {
        const std::string host = net::LocalHostName();
        const std::string error = net::MakeSelfSignedCertificate(paths.certificate, paths.key, host);
        if (!error.empty()) return "no self-signed certificate could be made: " + error;
        protocol("Made a self-signed TLS certificate for \"" + host + "\" in " + paths.certificate.string());
    }
    std::string error;
    // On failure, Load's error text is returned unchanged.
    if (!tls_->Load(paths.certificate, paths.key, error)) return error;
    return std::string();
}

// Loads at most once: once a certificate is in use, later calls return true without reading any
// file, so a renewal has to go through ReloadCertificate.
bool ServerEngine::PrepareTls() {
    if (tls_->Loaded()) return true;
    const std::string error = LoadCertificate();
    if (!error.empty()) {
        protocol("No TLS certificate: " + error);
        return false;
    }
    protocol("TLS certificate " + tls_->certificateFile().string() + ", SHA-256 fingerprint " +
             tls_->fingerprint());
    return true;
}

void ServerEngine::OpenTlsPort() {
    const int port = settings_.tlsport;
    // A port of zero or less leaves TLS off without any message.
    if (port <= 0) return;
    if (!PrepareTls()) {
        protocol("TLS chat port " + std::to_string(port) + " stays closed");
        return;
    }
    std::string error;
    // The listener is handed the loaded certificate. A failure to listen is only logged, not
    // returned.
    if (!sockets_->Listen(static_cast<uint16_t>(port), error, tls_.get()))
        protocol("Cannot open TLS chat port " + std::to_string(port) + ": " + error);
}

// Rereads only the [tls] certificate and key entries, with the current values as defaults when an
// entry is absent, and then loads again. The answer is both logged and returned to the caller.
std::string ServerEngine::ReloadCertificate() {
    // The paths may have changed in the file since it was read.
    const IniDocument ini = IniDocument::Load(iniFile());
    settings_.tlsCertificate = ini.ReadString("tls", "certificate", settings_.tlsCertificate);
    settings_.tlsKey = ini.ReadString("tls", "key", settings_.tlsKey);
    const std::string error = LoadCertificate();
    const std::string answer =
        error.empty() ? "TLS certificate reloaded from " + tls_->certificateFile().string() +
                            ", SHA-256 fingerprint " + tls_->fingerprint()
                      : "TLS certificate not reloaded (" + error + ")" +
                            (tls_->Loaded() ? "; the one in use stays" : std::string());
    protocol(answer);
    return answer;
}

// Returns the path and fingerprint on two lines, or a fixed note when no certificate is loaded.
std::string ServerEngine::CertificateText() const {
    if (!tls_->Loaded()) return "No TLS certificate in use";
    return "TLS certificate " + tls_->certificateFile().string() + "\r\nSHA-256 fingerprint " +
           tls_->fingerprint();
}

}  // namespace quorix::server
