#pragma once
// Simulated chat clients on one epoll loop in one thread: non-blocking
// connect, the LOGIN handshake, frame reassembly, and writes queued per
// client and sent once per loop pass (as a real client would batch them).
// With TLS each client completes its handshake before its LOGIN goes out.

#include "protocol/frame.h"
#include "protocol/requests.h"
#include "tools/loadgen/tls_link.h"

#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::loadgen {

enum class ClientPhase { Connecting, Securing, LoggingIn, Ready, Closed };

struct SimClient {
    uint32_t index = 0;
    int fd = -1;
    ClientPhase phase = ClientPhase::Closed;
    std::string nick;
    int64_t startNs = 0;  // connect started
    protocol::FrameReader in;
    std::string out;
    std::size_t outStart = 0;
    bool dirty = false;
    bool wantWrite = false;
    std::string pendingLogin;  // sent as soon as the connection is up
    bool unicode = false;      // asked for Unicode text: speaks UTF-8 once logged in
    ssl_st* ssl = nullptr;     // with TLS

    std::size_t Queued() const { return out.size() - outStart; }
};

// What a scenario hears from its clients. Handlers may Send and Close.
class ClientEvents {
public:
    virtual ~ClientEvents() = default;
    virtual void OnLoggedIn(SimClient&, int64_t /*nowNs*/) {}
    // `notice` is the NOTICE number that refused the login, or 0 when the
    // connection failed or closed first (`error` then holds errno, if any).
    virtual void OnLoginFailed(SimClient&, int /*notice*/, int /*error*/) {}
    // A message to a logged-in client; `payload` is valid during the call.
    virtual void OnMessage(SimClient&, uint8_t /*code*/, std::string_view /*payload*/, int64_t /*nowNs*/) {}
    virtual void OnClosed(SimClient&) {}
};

class ClientSet {
public:
    ClientSet(const sockaddr_in& server, ClientEvents& events, TlsMode tls = TlsMode::Off);
    ~ClientSet();
    ClientSet(const ClientSet&) = delete;
    ClientSet& operator=(const ClientSet&) = delete;

    void SetEvents(ClientEvents& events) { events_ = &events; }
    // The version text of the LOGIN of clients connected from now on.
    void SetLoginVersion(std::string version) { loginVersion_ = std::move(version); }
    // The share of clients connected from now on (spread evenly, the first
    // included when above 0) whose LOGIN also asks for these features.
    void SetFeatureShare(uint32_t features, int percent) {
        shareFeatures_ = features;
        sharePercent_ = percent;
    }

    // Adds a client and starts its connection; its LOGIN goes out once the
    // connection is up. The reference stays valid for the set's lifetime.
    SimClient& Connect(const std::string& nick, const std::string& password);
    // Frames `message` and queues it; it leaves at the end of the loop pass.
    void Send(SimClient& c, std::string_view message);
    void Close(SimClient& c);

    std::size_t size() const { return clients_.size(); }
    SimClient& client(std::size_t i) { return clients_[i]; }

    // Runs the loop until `done()` holds (checked between passes), the
    // deadline passes or the user interrupts; true only in the first case.
    bool RunUntil(const std::function<bool()>& done, int64_t deadlineNs);

    uint64_t bytesReceived() const { return bytesReceived_; }
    uint64_t framesReceived() const { return framesReceived_; }
    // TLS handshakes that resumed an earlier session.
    std::size_t resumedHandshakes() const { return tls_.resumed(); }

private:
    void OnReadable(SimClient& c);
    void OnConnected(SimClient& c);
    void Secure(SimClient& c);
    void StartLogin(SimClient& c);
    bool ReadInto(SimClient& c, std::size_t& got);
    void Dispatch(SimClient& c, std::string_view message, int64_t nowNs);
    void FlushAll();
    void WriteOut(SimClient& c);
    void Fail(SimClient& c, int error);
    void WatchWrites(SimClient& c, bool want);

    int epollFd_ = -1;
    sockaddr_in server_{};
    ClientEvents* events_;
    std::deque<SimClient> clients_;  // deque: references survive growth
    std::vector<uint32_t> dirty_;
    std::vector<char> readBuffer_;
    std::string loginVersion_{protocol::kClientVersion};
    uint32_t shareFeatures_ = 0;
    int sharePercent_ = 0;
    uint64_t bytesReceived_ = 0;
    uint64_t framesReceived_ = 0;
    TlsLink tls_;
};

// Set by SIGINT/SIGTERM: every loop returns at its next pass.
void InstallStopSignals();
bool StopRequested();

// Raises the open-file limit to what `clients` connections need; false with
// `error` set when the hard limit is too low.
bool EnsureFileLimit(int clients, std::string& error);

}  // namespace quorix::loadgen
