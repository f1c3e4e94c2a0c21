// joinstorm: M logged-in clients join one channel, K at a time (default all
// at once, as after a server restart when every client rejoins its favourite
// channel). Timed from the first JOIN until every member holds the channel's
// member list:
// - with --member-changes each client keeps its list from the whole list it
//   gets once (MEMBERS, MEMBERSMORE) and one MEMBERJOINED per later join; a
//   member is done when its list names all M members, each once;
// - otherwise each gets whole lists (MEMBERS); a member is done when its
//   last list names all M. A list of M that cannot fit one frame is cut by
//   the server, so then the storm is done when every member holds the same
//   list and none has come for kSettleNs; it is timed to the last list.
// Then one member leaves and joins again: one join into the full channel,
// measured in bytes and in the time until every member has been told.
// Figures: seconds, bytes the server sent, the server's resident memory
// before and at its peak, and the one join.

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
#include <functional>
#include <vector>

namespace quorix::loadgen {

namespace {

constexpr int64_t kQuietNs = 300 * 1000000LL;
constexpr int64_t kRssSampleNs = 10 * 1000000LL;
constexpr int64_t kStallNs = SecondsToNs(30);
// Longer than the server's longest pause between two lists of one member
// (5 s in the biggest channels): a shorter quiet could end the storm while
// every member still waits for the list after the last change.
constexpr int64_t kSettleNs = SecondsToNs(6);
constexpr std::size_t kMemberTail = 5;  // avatar, three colour bytes, state

using protocol::CodeByte;
using protocol::ServerCode;

uint64_t NickHash(std::string_view nick) {
    if (!nick.empty() && nick.front() == protocol::kOperatorMark) nick.remove_prefix(1);
    return std::hash<std::string_view>{}(nick);
}

// Calls `each` with the nickname of every record of a member-list payload
// (MEMBERS, MEMBERSMORE, MEMBERJOINED) without building the records: a
// storm brings thousands of them. Returns the number of records.
template <class Each>
int ForEachMember(std::string_view payload, Each each) {
    std::size_t at = payload.find(protocol::kFieldSeparator);
    if (at == std::string_view::npos) return 0;
    ++at;
    int count = 0;
    while (at < payload.size()) {
        const std::size_t sep = payload.find(protocol::kFieldSeparator, at);
        if (sep == std::string_view::npos || sep + 1 + kMemberTail > payload.size()) break;
        each(payload.substr(at, sep - at));
        ++count;
        at = sep + 1 + kMemberTail;
    }
    return count;
}

class Storm : public ClientEvents {
public:
    Storm(ClientSet& set, const Options& o)
        : set_(set), options_(o), members_(o.members), held_(static_cast<std::size_t>(o.members)) {
        for (int i = 0; i < members_; ++i) expected_ += NickHash(set_.client(static_cast<std::size_t>(i)).nick);
    }

    bool Run(int64_t deadlineNs) {
        set_.SetEvents(*this);
        startNs_ = lastProgressNs_ = NowNs();
        Refill();
        const bool ran = set_.RunUntil([this] { return Finished(); }, deadlineNs);
        if (!options_.memberChanges && complete_ < members_ && Settled()) doneNs_ = lastListNs_;
        return ran && (complete_ == members_ || Settled());
    }

    // One member leaves and, once all is quiet, joins again.
    bool RunOneJoin(int64_t deadlineNs, uint64_t& bytes, double& seconds) {
        SimClient& again = set_.client(0);
        set_.Send(again, protocol::BuildLeave("#" + options_.channel));
        if (!WaitForQuiet(set_, kQuietNs, deadlineNs)) return false;
        oneJoin_ = true;
        held_[0].count = 0;  // its list went with its window
        held_[0].sum = 0;
        for (Held& h : held_) h.listsAtMark = h.lists;
        Recount();
        const uint64_t before = set_.bytesReceived();
        startNs_ = lastProgressNs_ = NowNs();
        set_.Send(again, protocol::BuildJoin({options_.channel, "", ""}));
        const bool ok = set_.RunUntil([this] { return Finished(); }, deadlineNs) && complete_ == members_;
        seconds = NsToSeconds(doneNs_ - startNs_);
        WaitForQuiet(set_, kQuietNs, deadlineNs);
        bytes = set_.bytesReceived() - before;
        return ok;
    }

    void OnMessage(SimClient& c, uint8_t code, std::string_view payload, int64_t nowNs) override {
        Held& h = held_[c.index];
        if (code == CodeByte(ServerCode::JOINED)) {
            ++joined_;
            lastProgressNs_ = nowNs;
            Refill();
            return;
        }
        if (code == CodeByte(ServerCode::NOTICE)) {
            ++refused_;
            lastNotice_ = protocol::ParseNotice(payload);
            return;
        }
        const auto add = [&h](std::string_view nick) { h.sum += NickHash(nick); };
        if (code == CodeByte(ServerCode::MEMBERS)) {
            if (options_.memberChanges) {
                h.sum = 0;
                h.count = ForEachMember(payload, add);
            } else {
                h.count = ForEachMember(payload, [](std::string_view) {});
                h.listHash = std::hash<std::string_view>{}(payload);
            }
            ++h.lists;
            lastListNs_ = nowNs;
        } else if (code == CodeByte(ServerCode::MEMBERSMORE) || code == CodeByte(ServerCode::MEMBERJOINED)) {
            h.count += ForEachMember(payload, add);
            if (code == CodeByte(ServerCode::MEMBERJOINED)) ++h.lists;
        } else if (code == CodeByte(ServerCode::PARTED)) {
            const protocol::Parted parted = protocol::ParseParted(payload);
            h.sum -= NickHash(parted.nickname);
            --h.count;
        } else {
            return;
        }
        ++lists_;
        lastProgressNs_ = nowNs;
        Update(h, nowNs);
    }
    void OnClosed(SimClient&) override { ++closed_; }

    // Every member's list agrees: the same M members (kept from changes),
    // or the same bytes (whole lists).
    bool ListsAgree() const {
        return std::all_of(held_.begin(), held_.end(), [&](const Held& h) {
            return options_.memberChanges ? h.count == members_ && h.sum == expected_
                                          : h.count == held_[0].count && h.listHash == held_[0].listHash;
        });
    }

    double Seconds() const { return NsToSeconds(doneNs_ - startNs_); }
    int64_t peakRssKiB() const { return peakRssKiB_; }
    int joined() const { return joined_; }
    int complete() const { return complete_; }
    int closed() const { return closed_; }
    int refused() const { return refused_; }
    int lastNotice() const { return lastNotice_; }
    bool stalled() const { return stalled_; }
    uint64_t lists() const { return lists_; }
    int listed() const { return held_[0].count; }

private:
    struct Held {
        int count = 0;          // members the list names
        uint64_t sum = 0;       // sum of their nickname hashes (lists kept from changes)
        uint64_t listHash = 0;  // hash of the last whole list
        int lists = 0;          // list messages received
        int listsAtMark = 0;
        bool done = false;
    };

    bool Done(const Held& h) const {
        if (options_.memberChanges) return h.count == members_ && h.sum == expected_;
        if (oneJoin_) return h.lists > h.listsAtMark;
        return h.count == members_;
    }
    void Update(Held& h, int64_t nowNs) {
        const bool done = Done(h);
        if (done == h.done) return;
        h.done = done;
        complete_ += done ? 1 : -1;
        if (complete_ == members_) doneNs_ = nowNs;
    }
    void Recount() {
        complete_ = 0;
        for (Held& h : held_) complete_ += (h.done = Done(h)) ? 1 : 0;
    }
    // Whole lists that cannot name everybody: all joined, every member holds
    // the same list, and no list came for a while.
    bool Settled() const {
        return !options_.memberChanges && !oneJoin_ && joined_ == members_ && held_[0].lists > 0 &&
               NowNs() - lastListNs_ >= kSettleNs && ListsAgree();
    }
    bool Finished() {
        SampleRss();
        if (NowNs() - lastProgressNs_ > kStallNs) stalled_ = true;
        return complete_ == members_ || stalled_ || closed_ > 0 || Settled();
    }
    void SampleRss() {
        if (!options_.serverPid) return;
        const int64_t now = NowNs();
        if (now - lastSampleNs_ < kRssSampleNs) return;
        lastSampleNs_ = now;
        peakRssKiB_ = std::max(peakRssKiB_, ReadVmRssKiB(options_.serverPid));
    }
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
    std::vector<Held> held_;
    uint64_t expected_ = 0;  // sum of the hashes of all M nicknames
    bool oneJoin_ = false;
    int sent_ = 0, joined_ = 0, complete_ = 0, closed_ = 0, refused_ = 0, lastNotice_ = 0;
    uint64_t lists_ = 0;
    bool stalled_ = false;
    int64_t startNs_ = 0, doneNs_ = 0, lastProgressNs_ = 0, lastSampleNs_ = 0, lastListNs_ = 0;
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
    const std::string mode = o.memberChanges ? "lists_kept_from_changes" : "whole_lists";

    if (!ok) {
        PrintNote(std::to_string(storm.joined()) + " of " + std::to_string(o.members) + " joined, " +
                  std::to_string(storm.complete()) + " hold the full list (" +
                  (storm.closed() ? "the server closed member connections"
                   : storm.refused() ? "refused with notice " + std::to_string(storm.lastNotice())
                   : storm.stalled() ? "nothing arrived for 30 s"
                                     : "time limit") +
                  ")");
        PrintFigure("joinstorm", "bytes_sent", static_cast<double>(bytes), "bytes",
                    "members=" + std::to_string(o.members) + " " + mode + " unfinished");
        return 1;
    }
    const int window = o.inFlight > 0 ? o.inFlight : o.members;
    PrintFigure("joinstorm", "seconds", storm.Seconds(), "s",
                "members=" + std::to_string(o.members) + " joins_in_flight=" + std::to_string(window) + " " + mode +
                    " list_messages=" + std::to_string(storm.lists()) +
                    " listed=" + std::to_string(storm.listed()));
    PrintFigure("joinstorm", "bytes_sent", static_cast<double>(bytes), "bytes",
                "until_complete=" + std::to_string(bytesAtDone));
    if (o.serverPid) {
        PrintFigure("joinstorm", "server_rss_before", static_cast<double>(rssBefore), "KiB");
        PrintFigure("joinstorm", "server_rss_peak", static_cast<double>(std::max(storm.peakRssKiB(), rssBefore)),
                    "KiB", "sampled every 10 ms");
    }
    cpu.Report("joinstorm", static_cast<uint64_t>(storm.joined()), "join");
    if (!storm.ListsAgree()) {
        PrintNote("the members' last lists differ or do not name every member once");
        return 1;
    }
    uint64_t oneBytes = 0;
    double oneSeconds = 0;
    if (!storm.RunOneJoin(run.deadlineNs, oneBytes, oneSeconds)) {
        PrintNote("one member's join again did not reach every member");
        return 1;
    }
    PrintFigure("joinstorm", "one_join_seconds", oneSeconds, "s",
                "members=" + std::to_string(o.members) + " " + mode + " until every member is told");
    PrintFigure("joinstorm", "one_join_bytes", static_cast<double>(oneBytes), "bytes", "the join again");
    return 0;
}

}  // namespace quorix::loadgen
