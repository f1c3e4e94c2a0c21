// flood: C normal clients each send PING once a second (spread evenly over
// the second) and time the PONG. They are measured twice for --duration
// seconds: first alone, then beside one more client that pipelines 4-byte
// CLIST requests as fast as the server takes them and never reads an
// answer. Figures: the normal clients' p50/p99 in both phases, and what
// became of the flooder (bytes it got in, whether the server closed it).

#include "protocol/codes.h"
#include "protocol/frame.h"
#include "protocol/requests.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/latency_histogram.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenario_setup.h"
#include "tools/loadgen/scenarios.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace quorix::loadgen {

namespace {

constexpr int64_t kPingIntervalNs = SecondsToNs(1);
constexpr int64_t kDrainNs = SecondsToNs(5);
constexpr std::size_t kFloodChunkFrames = 16384;  // 64 kB of CLIST frames per write
constexpr int kLoginWaitSeconds = 10;

using protocol::CodeByte;
using protocol::ServerCode;

// The normal clients: one PING per client and interval, never two at once.
class Pingers : public ClientEvents {
public:
    Pingers(ClientSet& set, int clients) : set_(set), sentNs_(clients, 0), nextNs_(clients, 0) {}

    // Measures from now for `seconds`; `onPass` runs between loop passes.
    bool Measure(double seconds, int64_t deadlineNs, const std::function<void()>& onPass) {
        set_.SetEvents(*this);
        latency_ = LatencyHistogram();
        const int64_t start = NowNs();
        const int64_t stop = start + SecondsToNs(seconds);
        const int n = static_cast<int>(nextNs_.size());
        for (int i = 0; i < n; ++i) nextNs_[i] = start + kPingIntervalNs * i / n;
        return set_.RunUntil(
            [&] {
                const int64_t now = NowNs();
                onPass();
                if (now < stop) SendDue(now);
                return now >= stop + kDrainNs || (now >= stop && outstanding_ == 0) || closed_ > 0;
            },
            deadlineNs) && closed_ == 0;
    }

    void OnMessage(SimClient& c, uint8_t code, std::string_view, int64_t nowNs) override {
        if (code != CodeByte(ServerCode::PONG) || sentNs_[c.index] == 0) return;
        latency_.Record(nowNs - sentNs_[c.index]);
        sentNs_[c.index] = 0;
        --outstanding_;
    }
    void OnClosed(SimClient&) override { ++closed_; }

    const LatencyHistogram& latency() const { return latency_; }
    int outstanding() const { return outstanding_; }

private:
    void SendDue(int64_t now) {
        for (std::size_t i = 0; i < nextNs_.size(); ++i) {
            if (nextNs_[i] > now) continue;
            nextNs_[i] += kPingIntervalNs;
            if (sentNs_[i] != 0) continue;  // the last one is still out
            sentNs_[i] = now;
            ++outstanding_;
            set_.Send(set_.client(i), protocol::BuildPing());
        }
    }

    ClientSet& set_;
    std::vector<int64_t> sentNs_;  // 0: no PING out
    std::vector<int64_t> nextNs_;
    int outstanding_ = 0;
    int closed_ = 0;
    LatencyHistogram latency_;
};

// The flooding client on its own socket, outside the set that reads.
class Flooder {
public:
    ~Flooder() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool LogIn(const sockaddr_in& server, const std::string& nick, std::string& why) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval wait{kLoginWaitSeconds, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
            why = "flooder: cannot connect";
            return false;
        }
        protocol::LoginRequest login;
        login.nickname = nick;
        const std::string frame = protocol::EncodeFrame(protocol::BuildLogin(login));
        if (::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) {
            why = "flooder: cannot send its login";
            return false;
        }
        protocol::FrameReader in;
        char buffer[4096];
        for (;;) {
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                why = "flooder: no LOGGEDIN";
                return false;
            }
            in.Append(buffer, static_cast<std::size_t>(n));
            std::string_view m;
            while (in.Next(m) == protocol::FrameReader::Status::Message)
                if (static_cast<uint8_t>(m[0]) == CodeByte(ServerCode::LOGGEDIN)) {
                    const std::string clist = protocol::EncodeFrame(protocol::BuildClist());
                    for (std::size_t i = 0; i < kFloodChunkFrames; ++i) chunk_ += clist;
                    return true;
                }
        }
    }

    // Writes what the socket takes now; never reads.
    void Push() {
        if (fd_ < 0 || closedNs_ != 0) return;
        if (startNs_ == 0) startNs_ = NowNs();
        for (;;) {
            ssize_t n = ::send(fd_, chunk_.data() + offset_, chunk_.size() - offset_, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent_ += static_cast<uint64_t>(n);
                offset_ = (offset_ + static_cast<std::size_t>(n)) % chunk_.size();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            closedNs_ = NowNs();  // the server closed it
            return;
        }
    }

    uint64_t sent() const { return sent_; }
    // Seconds from the first flood byte to the close; negative when open.
    double closedAfter() const { return closedNs_ ? NsToSeconds(closedNs_ - startNs_) : -1; }

private:
    int fd_ = -1;
    std::string chunk_;
    std::size_t offset_ = 0;
    uint64_t sent_ = 0;
    int64_t startNs_ = 0;
    int64_t closedNs_ = 0;
};

void ReportPhase(const char* phase, const LatencyHistogram& h, const std::string& details) {
    PrintFigure("flood", std::string(phase) + "_p50", NsToMs(h.Percentile(0.50)), "ms", details);
    PrintFigure("flood", std::string(phase) + "_p99", NsToMs(h.Percentile(0.99)), "ms");
}

}  // namespace

int RunFloodScenario(const RunContext& run) {
    const Options& o = run.options;
    ClientEvents none;
    ClientSet set(run.server, none, run.options.tls);
    if (!LogInForSetup(set, run, o.clients, 32)) return 1;
    if (!WaitForQuiet(set, 100 * 1000000LL, run.deadlineNs)) return 1;

    Pingers pingers(set, o.clients);
    const std::string clients = "clients=" + std::to_string(o.clients);
    if (!pingers.Measure(o.duration, run.deadlineNs, [] {})) {
        PrintNote("a normal client was closed, or the time limit was reached");
        return 1;
    }
    ReportPhase("quiet", pingers.latency(), clients + " pings=" + std::to_string(pingers.latency().Count()));

    Flooder flooder;
    std::string why;
    if (!flooder.LogIn(run.server, run.nickPrefix + "flooder", why)) {
        PrintNote(why);
        return 1;
    }
    const bool ok = pingers.Measure(o.duration, run.deadlineNs, [&] { flooder.Push(); });
    ReportPhase("flooded", pingers.latency(),
                clients + " pings=" + std::to_string(pingers.latency().Count()) +
                    " unanswered=" + std::to_string(pingers.outstanding()));
    PrintFigure("flood", "flooder_sent", static_cast<double>(flooder.sent()) / 1024, "kB",
                "requests=" + std::to_string(flooder.sent() / 4));
    PrintFigure("flood", "flooder_closed_after", flooder.closedAfter(), "s", "(negative: still open)");
    if (!ok) {
        PrintNote("a normal client was closed, or the time limit was reached");
        return 1;
    }
    return 0;
}

}  // namespace quorix::loadgen
