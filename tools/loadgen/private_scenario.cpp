// private: P pairs play ping-pong with PRIVAT. The first of a pair sends a
// stamped text to the second, who sends it straight back; one round trip is
// done when it is home again, and the next one starts.

#include "protocol/codes.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/process_meter.h"
#include "tools/loadgen/latency_histogram.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenario_setup.h"
#include "tools/loadgen/scenarios.h"
#include "tools/loadgen/text_stamp.h"

#include <algorithm>

namespace quorix::loadgen {

namespace {

// After sending stops, replies still on their way get up to 5 s to come home before the run ends.
constexpr int64_t kDrainNs = SecondsToNs(5);
// If no round trip completes for this long, the run counts as stalled and fails.
constexpr int64_t kStallNs = SecondsToNs(5);

using protocol::CodeByte;
using protocol::ServerCode;

// Client 2k of each pair starts and client 2k+1 echoes. Each pair holds one message in flight,
// because the next ping is sent only when the previous one has come home.
class PingPong : public ClientEvents {
public:
    PingPong(ClientSet& set, const Options& o) : set_(set), options_(o) {}

    // True only when every outstanding ping came home by `end` without a stall or a problem. For
    // example, a 5 s duration stops new pings at start + 5 s and ends the loop by start + 10 s at
    // the latest, or at the deadline if that comes sooner.
    bool Run(int64_t deadlineNs) {
        set_.SetEvents(*this);
        startNs_ = lastProgressNs_ = NowNs();
        stopSendingNs_ = startNs_ + SecondsToNs(options_.duration);
        // Only the even-indexed first clients are served; each of them starts its pair's first
        // round trip.
        for (int pair = 0; pair < options_.pairs; ++pair) Serve(set_.client(2 * pair), startNs_);
        const int64_t end = std::min(deadlineNs, stopSendingNs_ + kDrainNs);
        return set_.RunUntil(
            [this] {
                // Progress moves only when a round trip completes, so a server that answers
                // nothing trips this after 5 s.
                if (NowNs() - lastProgressNs_ > kStallNs) stalled_ = true;
                // inFlight_ falls to zero only once Serve stops starting new pings, because each
                // completion decrements it and Serve raises it again in the same handler.
                return inFlight_ == 0 || stalled_ || problems_ > 0;
            },
            end) && !stalled_ && problems_ == 0;
    }

    void OnMessage(SimClient& c, uint8_t code, std::string_view payload, int64_t nowNs) override {
        if (code == CodeByte(ServerCode::NOTICE)) {
            ++problems_;  // 0018: the partner is not online
            lastNotice_ = protocol::ParseNotice(payload);
            return;
        }
        if (code != CodeByte(ServerCode::INPRIVAT)) return;
        std::string_view sender, text;
        // An INPRIVAT whose payload does not split is ignored.
        if (!SplitInPrivat(payload, sender, text)) return;
        // Odd indexes are the echoing second clients.
        if (c.index % 2 == 1) {  // the answering side sends the text straight back
            protocol::PrivatRequest back;
            back.recipient = sender;
            back.text = text;
            set_.Send(c, protocol::BuildPrivat(back));
            return;
        }
        uint64_t seq;
        int64_t sentNs;
        // A text without a readable stamp is ignored; latency runs from the stamped send time to
        // this arrival.
        if (!ReadStamp(text, seq, sentNs)) return;
        latency_.Record(nowNs - sentNs);
        ++roundTrips_;
        --inFlight_;
        // lastNs_ marks the latest completion, and Report divides by the span from start to it, so
        // drain time is not counted.
        lastNs_ = lastProgressNs_ = nowNs;
        Serve(c, nowNs);
    }
    // Any closed connection counts as a problem and ends Run with failure.
    void OnClosed(SimClient&) override { ++problems_; }

    void Report() const {
        if (roundTrips_ == 0) return;  // nothing measured: the note says why
        const double seconds = NsToSeconds(lastNs_ - startNs_);
        const std::string details = "pairs=" + std::to_string(options_.pairs) +
                                    " round_trips=" + std::to_string(roundTrips_) +
                                    " elapsed_s=" + std::to_string(seconds);
        // A zero span prints a rate of 0 instead of dividing by zero.
        PrintFigure("private", "round_trips_per_s", seconds > 0 ? roundTrips_ / seconds : 0, "/s", details);
        PrintFigure("private", "rtt_p50", NsToMs(latency_.Percentile(0.50)), "ms");
        PrintFigure("private", "rtt_p99", NsToMs(latency_.Percentile(0.99)), "ms");
    }

    uint64_t roundTrips() const { return roundTrips_; }
    int lastNotice() const { return lastNotice_; }
    bool stalled() const { return stalled_; }

private:
    // Starts the next round trip of the pair whose first client is `c`.
    void Serve(SimClient& c, int64_t now) {
        // sent_ counts over all pairs, so `messages` caps the total, not the count per pair.
        if (now >= stopSendingNs_ || sent_ >= options_.messages) return;
        protocol::PrivatRequest ping;
        ping.recipient = set_.client(c.index + 1).nick;
        // The text carries its sequence number and send time, padded to textSize.
        ping.text = StampedText(sent_++, now, static_cast<std::size_t>(options_.textSize));
        ++inFlight_;
        set_.Send(c, protocol::BuildPrivat(ping));
    }

    ClientSet& set_;
    const Options& options_;
    int64_t sent_ = 0;
    int inFlight_ = 0;
    uint64_t roundTrips_ = 0;
    int problems_ = 0;
    int lastNotice_ = 0;
    bool stalled_ = false;
    int64_t startNs_ = 0;
    int64_t stopSendingNs_ = 0;
    int64_t lastNs_ = 0;
    int64_t lastProgressNs_ = 0;
    LatencyHistogram latency_;
};

}  // namespace

// Logs in two clients per pair, with at most 32 logins at once, and waits for 100 ms of silence.
// Each pass then runs a fresh PingPong and ProcessMeter on the same connections. The first failed
// pass prints a note and returns 1.
int RunPrivateScenario(const RunContext& run) {
    const Options& o = run.options;
    ClientEvents none;
    ClientSet set(run.server, none, run.options.tls);
    if (!LogInForSetup(set, run, 2 * o.pairs, 32)) return 1;
    if (!WaitForQuiet(set, 100 * 1000000LL, run.deadlineNs)) return 1;

    for (int pass = 0; pass < o.passes; ++pass) {
        PingPong game(set, o);
        ProcessMeter cpu(o.serverPid);
        cpu.Start();
        const bool ok = game.Run(run.deadlineNs);
        cpu.Stop();
        game.Report();
        cpu.Report("private", game.roundTrips(), "round_trip");
        if (!ok) {
            // A refusal notice is named first, then a stall; anything else is a closed connection
            // or the deadline.
            PrintNote(game.lastNotice() ? "refused with notice " + std::to_string(game.lastNotice())
                      : game.stalled()  ? "the server does not deliver PRIVAT (no answer for 5 s)"
                                        : "a connection closed or the time limit was reached");
            return 1;
        }
    }
    return 0;
}

}  // namespace quorix::loadgen
