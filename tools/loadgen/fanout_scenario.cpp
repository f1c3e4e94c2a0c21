// fanout: M members join one channel before timing (every join sends the
// whole member list to every member, so joins are no part of the figure);
// then member 1 sends stamped texts keeping W in flight. A message is done
// when all M members (the sender too) have received its CHANMSG.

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
#include <vector>

namespace quorix::loadgen {

namespace {

// Cap on JOINs sent but not yet answered (sent_ minus answered_). With 200 members, the first
// Refill sends 64 and each later answer sends one more.
constexpr int kJoinsInFlight = 64;
// Quiet time WaitForQuiet needs before timing. kDrainNs is the extra time after sending stops for
// messages still in flight. kStallNs ends a pass when no message completes for that long.
constexpr int64_t kQuietNs = 300 * 1000000LL;
constexpr int64_t kDrainNs = SecondsToNs(10);
constexpr int64_t kStallNs = SecondsToNs(10);

using protocol::CodeByte;
using protocol::ServerCode;

// Join phase: each member sends JOIN, a few at a time, until all are in.
class Joiner : public ClientEvents {
public:
    Joiner(ClientSet& set, std::string channel, int members) : set_(set), channel_(std::move(channel)), members_(members) {}

    // Becomes the set's event sink, sends the first window, then loops until every JOIN is
    // answered or a problem shows. It succeeds only if every answer was JOINED: a NOTICE refusal
    // counts as an answer but not as a join.
    bool Run(int64_t deadlineNs) {
        set_.SetEvents(*this);
        Refill();
        return set_.RunUntil([this] { return answered_ >= members_ || StopOnProblem(); }, deadlineNs) &&
               joined_ == members_;
    }

    void OnMessage(SimClient&, uint8_t code, std::string_view payload, int64_t nowNs) override {
        // Set before the code check, so any server message (member lists too) keeps the silence
        // clock from running out.
        lastAnswerNs_ = nowNs;
        if (code == CodeByte(ServerCode::JOINED)) {
            ++joined_;
        } else if (code == CodeByte(ServerCode::NOTICE)) {
            lastNotice_ = protocol::ParseNotice(payload);
        } else {
            return;
        }
        // Only JOINED and NOTICE free a window slot; Refill then sends the next members' JOINs.
        ++answered_;
        Refill();
    }
    void OnClosed(SimClient&) override { ++closed_; }

    int joined() const { return joined_; }
    int lastNotice() const { return lastNotice_; }
    int closed() const { return closed_; }
    bool silent() const { return silent_; }

private:
    void Refill() {
        while (sent_ < members_ && sent_ - answered_ < kJoinsInFlight) {
            protocol::JoinRequest join;
            join.channel = channel_;
            set_.Send(set_.client(static_cast<std::size_t>(sent_)), protocol::BuildJoin(join));
            ++sent_;
        }
    }
    // A server without channel handling never answers JOIN at all.
    bool StopOnProblem() {
        // The silence clock starts on the first check if nothing has arrived yet. Five seconds
        // with no message of any kind marks the server silent.
        if (lastAnswerNs_ == 0) lastAnswerNs_ = NowNs();
        if (NowNs() - lastAnswerNs_ > SecondsToNs(5)) silent_ = true;
        return silent_ || closed_ > 0;
    }

    ClientSet& set_;
    std::string channel_;
    int members_;
    int sent_ = 0;
    int answered_ = 0;
    int joined_ = 0;
    int closed_ = 0;
    int lastNotice_ = 0;
    int64_t lastAnswerNs_ = 0;
    bool silent_ = false;
};

// Tracks messages in a ring of slots indexed by sequence modulo ring_. seqOf_ holds the sequence
// occupying each slot (~0 when free), and counts_ holds how many members received it. The ring is
// four times the window, at least 64: in_flight 8 gives 64 slots, 100 gives 400.
class FanoutMeter : public ClientEvents {
public:
    FanoutMeter(ClientSet& set, const Options& o)
        : set_(set), options_(o), ring_(std::max(64, 4 * o.inFlight)), counts_(ring_, 0), seqOf_(ring_, ~0ull) {}

    bool Run(int64_t deadlineNs) {
        set_.SetEvents(*this);
        // All sends come from client 0. The first window goes out at once, and each completion
        // then sends one replacement, so the window stays full while sending is allowed.
        startNs_ = lastProgressNs_ = NowNs();
        stopSendingNs_ = startNs_ + SecondsToNs(options_.duration);
        while (inFlight_ < options_.inFlight) SendOne(startNs_);
        // The pass may run past the sending time by kDrainNs so the last messages can finish, but
        // never past the run deadline.
        const int64_t end = std::min(deadlineNs, stopSendingNs_ + kDrainNs);
        return set_.RunUntil(
            [this] {
                const int64_t now = NowNs();
                if (now - lastProgressNs_ > kStallNs) stalled_ = true;
                // The normal end: sending time or message count is used up and the last message
                // has reached every member.
                return (inFlight_ == 0 && !MaySend(now)) || stalled_ || closed_ > 0;
            },
            end) && !stalled_ && closed_ == 0;
    }

    void OnMessage(SimClient&, uint8_t code, std::string_view payload, int64_t nowNs) override {
        if (code != CodeByte(ServerCode::CHANMSG)) return;
        uint64_t seq;
        int64_t sentNs;
        // Sequence and send time come from the stamp in the text, so texts without a readable
        // stamp are skipped.
        if (!ReadStamp(ChanMsgText(payload), seq, sentNs)) return;
        const std::size_t slot = seq % ring_;
        // Also rejects a copy whose slot has since been freed or reused by a later sequence.
        if (seqOf_[slot] != seq) return;  // not one of ours in flight
        ++deliveries_;
        lastDeliveryNs_ = nowNs;
        // Latency is sampled per delivery, so each message adds M samples, one per member
        // including the sender.
        latency_.Record(nowNs - sentNs);
        // With M=3, the third receipt completes the message. Its slot is freed, so later copies
        // are ignored, and a replacement is sent if MaySend allows.
        if (++counts_[slot] < static_cast<uint32_t>(options_.members)) return;
        seqOf_[slot] = ~0ull;
        --inFlight_;
        ++completed_;
        lastProgressNs_ = nowNs;
        if (MaySend(nowNs)) SendOne(nowNs);
    }
    void OnClosed(SimClient&) override { ++closed_; }

    void Report() const {
        if (deliveries_ == 0) return;  // nothing measured: the note says why
        // Elapsed time runs to the last delivery, not the end of the pass, so the idle drain wait
        // does not lower the rates.
        const double seconds = NsToSeconds(lastDeliveryNs_ - startNs_);
        const std::string details = "members=" + std::to_string(options_.members) +
                                    " unicode_percent=" + std::to_string(options_.unicodePercent) +
                                    (options_.cyrillic ? " cyrillic" : "") +
                                    " in_flight=" + std::to_string(options_.inFlight) +
                                    " messages=" + std::to_string(completed_) +
                                    " elapsed_s=" + std::to_string(seconds);
        PrintFigure("fanout", "deliveries_per_s", seconds > 0 ? deliveries_ / seconds : 0, "/s", details);
        PrintFigure("fanout", "messages_per_s", seconds > 0 ? completed_ / seconds : 0, "/s");
        PrintFigure("fanout", "latency_p50", NsToMs(latency_.Percentile(0.50)), "ms");
        PrintFigure("fanout", "latency_p99", NsToMs(latency_.Percentile(0.99)), "ms");
        // Checked only when nothing is outstanding, since then every counted delivery belongs to a
        // completed message.
        if (inFlight_ == 0 && deliveries_ != completed_ * static_cast<uint64_t>(options_.members))
            PrintNote("deliveries do not add up: " + std::to_string(deliveries_) + " for " +
                      std::to_string(completed_) + " messages");
    }

    uint64_t deliveries() const { return deliveries_; }
    bool stalled() const { return stalled_; }
    int closed() const { return closed_; }

private:
    bool MaySend(int64_t now) const {
        return now < stopSendingNs_ && static_cast<int64_t>(sent_) < options_.messages;
    }
    void SendOne(int64_t now) {
        // Resetting the slot's count here keeps receipts of an earlier occupant from counting
        // toward this sequence.
        const uint64_t seq = sent_++;
        const std::size_t slot = seq % ring_;
        seqOf_[slot] = seq;
        counts_[slot] = 0;
        ++inFlight_;
        SimClient& sender = set_.client(0);
        const std::size_t size = static_cast<std::size_t>(options_.textSize);
        // With cyrillic texts, the sender's unicode flag selects the encoding of the stamped text.
        set_.Send(sender, protocol::BuildMsg(options_.channel, options_.cyrillic
                                                                   ? StampedCyrillicText(seq, now, size, sender.unicode)
                                                                   : StampedText(seq, now, size)));
    }

    ClientSet& set_;
    const Options& options_;
    const std::size_t ring_;
    std::vector<uint32_t> counts_;
    std::vector<uint64_t> seqOf_;
    uint64_t sent_ = 0;
    int inFlight_ = 0;
    uint64_t completed_ = 0;
    uint64_t deliveries_ = 0;
    int closed_ = 0;
    bool stalled_ = false;
    int64_t startNs_ = 0;
    int64_t stopSendingNs_ = 0;
    int64_t lastDeliveryNs_ = 0;
    int64_t lastProgressNs_ = 0;
    LatencyHistogram latency_;
};

}  // namespace

int RunFanoutScenario(const RunContext& run) {
    const Options& o = run.options;
    // Placeholder sink until Joiner or FanoutMeter installs itself through SetEvents.
    ClientEvents none;
    ClientSet set(run.server, none, run.options.tls);
    if (!LogInForSetup(set, run, o.members, 32)) return 1;

    Joiner joiner(set, o.channel, o.members);
    const int64_t joinStart = NowNs();
    if (!joiner.Run(run.deadlineNs)) {
        // The reason is chosen in order: silence, closed connections, a refusal notice, and
        // otherwise the time limit.
        std::string why = joiner.silent() ? "the server does not answer JOIN"
                          : joiner.closed() ? "the server closed member connections"
                          : joiner.lastNotice() ? "refused with notice " + std::to_string(joiner.lastNotice())
                                                : "time limit";
        PrintNote("set-up: " + std::to_string(joiner.joined()) + " of " + std::to_string(o.members) +
                  " members joined \"" + o.channel + "\" (" + why + ")");
        return 1;
    }
    const double joinSeconds = NsToSeconds(NowNs() - joinStart);
    // Member lists from the last joins may still be on their way.
    if (!WaitForQuiet(set, kQuietNs, run.deadlineNs)) return 1;
    PrintNote("set-up: " + std::to_string(o.members) + " members joined in " + std::to_string(joinSeconds) + " s");

    // Each pass builds a fresh meter whose sequences restart at 0. Waiting for quiet first keeps
    // late copies from the previous pass from matching the new slots.
    for (int pass = 0; pass < o.passes; ++pass) {
        if (pass > 0 && !WaitForQuiet(set, kQuietNs, run.deadlineNs)) return 1;
        FanoutMeter meter(set, o);
        // CPU use is measured only around meter.Run, leaving out reporting and the quiet wait.
        ProcessMeter cpu(o.serverPid);
        cpu.Start();
        const bool ok = meter.Run(run.deadlineNs);
        cpu.Stop();
        meter.Report();
        cpu.Report("fanout", meter.deliveries(), "delivery");
        if (!ok) {
            PrintNote(meter.stalled() ? "messages stopped arriving (some were lost)"
                      : meter.closed() ? "the server closed member connections"
                                       : "time limit reached before the last messages arrived");
            return 1;
        }
    }
    return 0;
}

}  // namespace quorix::loadgen
