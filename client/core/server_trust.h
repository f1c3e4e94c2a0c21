#pragma once
// Which certificates the user trusts for servers whose certificate the
// system's authorities do not vouch for. One file in the client's data
// folder holds one line per server: host, port and the SHA-256 fingerprint
// the user accepted. A server that later shows a different certificate is
// refused until the user accepts the new one on purpose; nothing here falls
// back to a plain connection. No widgets: the question is asked elsewhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorix::client {

// "AB:CD:..." : 32 upper-case hex pairs joined by colons.
std::string FingerprintText(std::string_view sha256);
bool ValidFingerprint(std::string_view text);

// A certificate waiting for the user's word: the server, the fingerprint
// shown now and, when it changed, the one accepted before.
struct TrustQuestion {
    std::string host;
    int port = 0;
    std::string fingerprint;
    std::string stored;  // empty: first use
};

class ServerTrust {
public:
    enum class Verdict {
        Trusted,     // this certificate was accepted for this server
        FirstUse,    // nothing is stored for this server yet
        Changed,     // another certificate was accepted for this server
        Unreadable,  // the file exists but cannot be read: nothing can be decided
    };
    struct Lookup {
        Verdict verdict = Verdict::FirstUse;
        std::string stored;  // the accepted fingerprint when Changed
    };

    explicit ServerTrust(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

    Lookup Check(std::string_view host, int port, std::string_view fingerprint) const;
    // Stores `fingerprint` as the one accepted for host and port, replacing
    // an earlier one; lines it cannot read stay as they are. False when the
    // file cannot be read or written, or the fingerprint is malformed.
    bool Accept(std::string_view host, int port, std::string_view fingerprint);

private:
    std::filesystem::path file_;
};

}  // namespace quorix::client
