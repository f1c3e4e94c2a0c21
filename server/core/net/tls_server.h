#pragma once
// The server side of encrypted connections: the certificate and key in
// use, the settings every handshake gets (TLS 1.2 and 1.3, no
// renegotiation, sessions resumable), and the hook each accepted
// connection goes through. A reload reads the files again; connections
// already open keep the session they have, new ones get the new files.

#include "server/core/net/io_hook.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

struct ssl_ctx_st;

namespace quorix::net {

// Handshakes of one address (IPv6: one /64) in progress at once; more are
// refused at the door.
inline constexpr std::size_t kMostHandshakesPerAddress = 128;
// Time a new connection has to complete its handshake.
inline constexpr std::chrono::milliseconds kHandshakeTime{10000};

class TlsServer : public IoHookFactory {
public:
    using Log = std::function<void(const std::string&)>;
    explicit TlsServer(Log log);
    ~TlsServer() override;
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    // Reads a certificate chain and its key. On success they serve every
    // handshake from now on; otherwise what was in use stays and `error`
    // says why.
    bool Load(const std::filesystem::path& certificate, const std::filesystem::path& key, std::string& error);
    bool Loaded() const { return context_ != nullptr; }
    // Of the certificate in use; empty before a successful load.
    const std::string& fingerprint() const { return fingerprint_; }
    const std::filesystem::path& certificateFile() const { return certificate_; }
    const std::filesystem::path& keyFile() const { return key_; }

    std::unique_ptr<IoHook> NewHook(const std::string& address, int port) override;
    std::chrono::milliseconds ReadyTime() const override { return readyTime_; }
    void SetReadyTime(std::chrono::milliseconds time) { readyTime_ = time; }

    // Handshakes in progress now.
    std::size_t handshakes() const { return handshakeCount_; }

private:
    struct Tally;
    ssl_ctx_st* context_ = nullptr;
    std::string fingerprint_;
    std::filesystem::path certificate_, key_;
    Log log_;
    std::chrono::milliseconds readyTime_ = kHandshakeTime;
    // Shared with the hooks, so a hook that outlives this object is harmless.
    std::shared_ptr<Tally> tally_;
    std::size_t& handshakeCount_;
};

}  // namespace quorix::net
