// idle: N clients log in and stay silent; the server's resident memory is
// read before and after, so the difference is what idle sessions cost.

#include "protocol/codes.h"
#include "protocol/requests.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenario_setup.h"
#include "tools/loadgen/scenarios.h"
#include "tools/loadgen/server_memory.h"

#include <algorithm>

namespace quorix::loadgen {

namespace {

// After the hold, one PING shows the server still answers with everyone on.
class AliveCheck : public ClientEvents {
public:
    void OnMessage(SimClient&, uint8_t code, std::string_view, int64_t nowNs) override {
        // Any PONG on any client counts. Only one PING is sent, so the first PONG is taken as its
        // answer.
        if (code == protocol::CodeByte(protocol::ServerCode::PONG)) answeredNs = nowNs;
    }
    int64_t answeredNs = 0;
};

}  // namespace

int RunIdleScenario(const RunContext& run) {
    const Options& o = run.options;
    // Minus one stands for no server pid. When a pid is given, a negative reading means /proc
    // could not be read, and the run stops before any client connects.
    const int64_t before = o.serverPid ? ReadVmRssKiB(o.serverPid) : -1;
    if (o.serverPid && before < 0) {
        PrintNote("cannot read /proc/" + std::to_string(o.serverPid) + "/status");
        return 1;
    }

    ClientEvents none;
    ClientSet set(run.server, none, run.options.tls);
    LoginPlan plan;
    plan.count = o.clients;
    plan.inFlight = o.inFlight;
    plan.nickPrefix = run.nickPrefix;
    plan.password = o.password;
    LoginDriver driver(set, plan);
    // Logins keep at most inFlight pending. The scenario goes on with however many succeeded; only
    // zero logins aborts it.
    const LoginResult& logins = driver.Run(run.deadlineNs);
    ReportLogins("idle", logins, o.inFlight);
    if (logins.loggedIn == 0) return 1;

    const int64_t holdEnd = NowNs() + SecondsToNs(o.hold);
    // The loop keeps servicing every socket during the hold, and the deadline cuts the hold short.
    set.RunUntil([&] { return NowNs() >= holdEnd; }, run.deadlineNs);

    AliveCheck alive;
    set.SetEvents(alive);
    SimClient* asker = nullptr;
    // The first client still Ready asks, since others may have been disconnected during the hold.
    for (std::size_t i = 0; i < set.size() && !asker; ++i)
        if (set.client(i).phase == ClientPhase::Ready) asker = &set.client(i);
    if (!asker) {
        PrintNote("every client was disconnected while idle");
        return 1;
    }
    const int64_t pingNs = NowNs();
    set.Send(*asker, protocol::BuildPing());
    // Waits at most 5 s, and never past the run deadline.
    set.RunUntil([&] { return alive.answeredNs != 0; }, std::min(run.deadlineNs, pingNs + SecondsToNs(5)));
    if (alive.answeredNs)
        PrintFigure("idle", "ping_rtt", NsToMs(alive.answeredNs - pingNs), "ms",
                    "one PING with " + std::to_string(logins.loggedIn) + " clients online");
    else
        PrintNote("the server did not answer PING within 5 s");

    if (o.serverPid) {
        const int64_t after = ReadVmRssKiB(o.serverPid);
        PrintFigure("idle", "server_rss_before", static_cast<double>(before), "KiB");
        PrintFigure("idle", "server_rss_after", static_cast<double>(after), "KiB",
                    "clients=" + std::to_string(logins.loggedIn));
        // Divides the rise by logged-in clients: a rise of 50000 KiB over 1000 clients gives 50
        // KiB each. loggedIn is nonzero, because zero returned earlier.
        PrintFigure("idle", "rss_per_client", static_cast<double>(after - before) / logins.loggedIn, "KiB");
    }
    // The exit status depends only on the PONG, not on the memory figures.
    return alive.answeredNs ? 0 : 1;
}

}  // namespace quorix::loadgen
