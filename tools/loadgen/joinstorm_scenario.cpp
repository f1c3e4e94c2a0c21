// joinstorm: M logged-in clients join one channel, K at a time (default all
// at once, as after a server restart when every client rejoins its favourite
// channel). Timed from the first JOIN until every member holds a member list
// with all M members. Figures: seconds, bytes the server sent meanwhile, and
// the server's resident memory before and at its peak. At the end every
// member's last list must name the same M nicknames, each once.

#include "protocol/codes.h"
#include "protocol/payload.h"
#include "protocol/requests.h"
#include "protocol/server_messages.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/process_meter.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenario_setup.h"
#include "tools/loadgen/scenarios.h"
#include "tools/loadgen/server_memory.h"

#include <algorithm>
#include <set>
#include <vector>

namespace quorix::loadgen {

namespace {

constexpr int64_t kQuietNs = 300 * 1000000LL;
constexpr int64_t kRssSampleNs = 10 * 1000000LL;
constexpr int64_t kStallNs = SecondsToNs(30);
constexpr std::size_t kMemberTail = 5;  // avatar, three colour bytes, state

using protocol::CodeByte;
using protocol::ServerCode;

// Records in a MEMBERS payload, counted without building them: a storm
// brings thousands of lists and only the complete ones are kept.
int CountMembers(std::string_view payload) {
    std::size_t at = payload.find(protocol::kFieldSeparator);
    if (at == std::string_view::npos) return 0;
    ++at;
    int count = 0;
    while (at < payload.size()) {
        const std::size_t sep = payload.find(protocol::kFieldSeparator, at);
        if (sep == std::string_view::npos || sep + 1 + kMemberTail > payload.size()) break;
        ++count;
        at = sep + 1 + kMemberTail;
    }
    return count;
}

class Storm : public ClientEvents {
public:
    Storm(ClientSet& set, const Options& o)
        : set_(set), options_(o), members_(o.members), lastFull_(static_cast<std::size_t>(o.members)) {}

    bool Run(int64_t deadlineNs) {
        set_.SetEvents(*this);
        startNs_ = lastProgressNs_ = NowNs();
        Refill();
        return set_.RunUntil(
            [this] {
                SampleRss();
                if (NowNs() - lastProgressNs_ > kStallNs) stalled_ = true;
                return complete_ == members_ || stalled_ || closed_ > 0;
            },
            deadlineNs) &&
               complete_ == members_;
    }

    void OnMessage(SimClient& c, uint8_t code, std::string_view payload, int64_t nowNs) override {
        if (code == CodeByte(ServerCode::JOINED)) {
            ++joined_;
            lastProgressNs_ = nowNs;
            Refill();
        } else if (code == CodeByte(ServerCode::NOTICE)) {
            ++refused_;
            lastNotice_ = protocol::ParseNotice(payload);
        } else if (code == CodeByte(ServerCode::MEMBERS)) {
            ++lists_;
            lastProgressNs_ = nowNs;
            std::string& kept = lastFull_[c.index];
            if (CountMembers(payload) == members_) {
                if (kept.empty()) {
                    ++complete_;
                    doneNs_ = nowNs;
                }
                kept.assign(payload);
            } else if (!kept.empty()) {
                kept.clear();  // a shorter list after the full one: not done after all
                --complete_;
                ++shrunk_;
            }
        }
    }
    void OnClosed(SimClient&) override { ++closed_; }

    void SampleRss() {
        if (!options_.serverPid) return;
        const int64_t now = NowNs();
        if (now - lastSampleNs_ < kRssSampleNs) return;
        lastSampleNs_ = now;
        peakRssKiB_ = std::max(peakRssKiB_, ReadVmRssKiB(options_.serverPid));
    }

    // Every member's last list names the same M members, each once.
    bool ListsAgree() const {
        const protocol::Members first = protocol::ParseMembers(lastFull_[0]);
        std::set<std::string> names;
        for (const protocol::MemberEntry& e : first.members) names.insert(e.nickname);
        if (static_cast<int>(names.size()) != members_) return false;
        return std::all_of(lastFull_.begin(), lastFull_.end(),
                           [&](const std::string& list) { return list == lastFull_[0]; });
    }

    double Seconds() const { return NsToSeconds(doneNs_ - startNs_); }
    int64_t peakRssKiB() const { return peakRssKiB_; }
    int joined() const { return joined_; }
    int complete() const { return complete_; }
    int closed() const { return closed_; }
    int refused() const { return refused_; }
    int lastNotice() const { return lastNotice_; }
    int shrunk() const { return shrunk_; }
    bool stalled() const { return stalled_; }
    uint64_t lists() const { return lists_; }

private:
    void Refill() {
        const int window = options_.inFlight > 0 ? options_.inFlight : members_;
        while (sent_ < members_ && sent_ - joined_ < window) {
            protocol::JoinRequest join;
            join.channel = options_.channel;
            set_.Send(set_.client(static_cast<std::size_t>(sent_)), protocol::BuildJoin(join));
            ++sent_;
        }
    }

    ClientSet& set_;
    const Options& options_;
    const int members_;
    std::vector<std::string> lastFull_;  // per client: its last list, when complete
    int sent_ = 0, joined_ = 0, complete_ = 0, closed_ = 0, refused_ = 0, lastNotice_ = 0, shrunk_ = 0;
    uint64_t lists_ = 0;
    bool stalled_ = false;
    int64_t startNs_ = 0, doneNs_ = 0, lastProgressNs_ = 0, lastSampleNs_ = 0;
    int64_t peakRssKiB_ = -1;
};

}  // namespace

int RunJoinStormScenario(const RunContext& run) {
    const Options& o = run.options;
    ClientEvents none;
    ClientSet set(run.server, none, run.options.tls);
    if (!LogInForSetup(set, run, o.members, 32)) return 1;
    if (!WaitForQuiet(set, kQuietNs, run.deadlineNs)) return 1;

    const int64_t rssBefore = o.serverPid ? ReadVmRssKiB(o.serverPid) : -1;
    const uint64_t bytesBefore = set.bytesReceived();
    Storm storm(set, o);
    ProcessMeter cpu(o.serverPid);
    cpu.Start();
    const bool ok = storm.Run(run.deadlineNs);
    cpu.Stop();
    const uint64_t bytesAtDone = set.bytesReceived() - bytesBefore;
    // Whatever was still on its way belongs to the storm too.
    WaitForQuiet(set, kQuietNs, run.deadlineNs);
    const uint64_t bytes = set.bytesReceived() - bytesBefore;

    if (!ok) {
        PrintNote(std::to_string(storm.joined()) + " of " + std::to_string(o.members) + " joined, " +
                  std::to_string(storm.complete()) + " hold the full list (" +
                  (storm.closed() ? "the server closed member connections"
                   : storm.refused() ? "refused with notice " + std::to_string(storm.lastNotice())
                   : storm.stalled() ? "nothing arrived for 30 s"
                                     : "time limit") +
                  ")");
        PrintFigure("joinstorm", "bytes_sent", static_cast<double>(bytes), "bytes",
                    "members=" + std::to_string(o.members) + " unfinished");
        return 1;
    }
    const int window = o.inFlight > 0 ? o.inFlight : o.members;
    PrintFigure("joinstorm", "seconds", storm.Seconds(), "s",
                "members=" + std::to_string(o.members) + " joins_in_flight=" + std::to_string(window) +
                    " member_lists=" + std::to_string(storm.lists()));
    PrintFigure("joinstorm", "bytes_sent", static_cast<double>(bytes), "bytes",
                "until_complete=" + std::to_string(bytesAtDone));
    if (o.serverPid) {
        PrintFigure("joinstorm", "server_rss_before", static_cast<double>(rssBefore), "KiB");
        PrintFigure("joinstorm", "server_rss_peak", static_cast<double>(std::max(storm.peakRssKiB(), rssBefore)),
                    "KiB", "sampled every 10 ms");
    }
    cpu.Report("joinstorm", static_cast<uint64_t>(storm.joined()), "join");
    if (storm.shrunk()) PrintNote(std::to_string(storm.shrunk()) + " members got a shorter list after the full one");
    if (!storm.ListsAgree()) {
        PrintNote("the members' last lists differ or do not name every member once");
        return 1;
    }
    return 0;
}

}  // namespace quorix::loadgen
