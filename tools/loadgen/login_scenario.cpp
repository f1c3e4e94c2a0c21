// login: N clients log in, K at a time, and stay until the end. With a probe,
// one more client keeps pinging the server meanwhile: its round trip is what
// any chatting user would feel while the logins are handled.

#include "protocol/codes.h"
#include "protocol/requests.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/process_meter.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenario_setup.h"
#include "tools/loadgen/scenarios.h"

namespace quorix::loadgen {

namespace {

constexpr int64_t kProbeIntervalNs = 1000000;  // at most one PING per millisecond

class ProbedLogins : public LoginDriver {
public:
    ProbedLogins(ClientSet& set, LoginPlan plan, SimClient* probe) : LoginDriver(set, std::move(plan)), probe_(probe) {}

    // Sends the next PING when it is due.
    void OnPass() override {
        if (!probe_ || waiting_ || NowNs() - sentNs_ < kProbeIntervalNs) return;
        sentNs_ = NowNs();
        waiting_ = true;
        set_.Send(*probe_, protocol::BuildPing());
    }

    void OnMessage(SimClient& c, uint8_t code, std::string_view, int64_t nowNs) override {
        if (&c != probe_ || code != protocol::CodeByte(protocol::ServerCode::PONG) || !waiting_) return;
        waiting_ = false;
        roundTrips.Record(nowNs - sentNs_);
    }

    LatencyHistogram roundTrips;

private:
    SimClient* probe_;
    bool waiting_ = false;
    int64_t sentNs_ = 0;
};

}  // namespace

int RunLoginScenario(const RunContext& run) {
    const Options& o = run.options;
    ClientEvents none;
    ClientSet set(run.server, none, run.options.tls);

    SimClient* probe = nullptr;
    if (o.probe) {
        LoginPlan plan;
        plan.count = 1;
        plan.nickPrefix = run.nickPrefix + "probe";
        LoginDriver probeLogin(set, plan);
        if (probeLogin.Run(run.deadlineNs).loggedIn != 1) {
            PrintNote("the probe client could not log in (" + probeLogin.result().FailureText() + ")");
            return 1;
        }
        probe = &set.client(0);
    }

    LoginPlan plan;
    plan.count = o.clients;
    plan.inFlight = o.inFlight;
    plan.nickPrefix = run.nickPrefix;
    plan.password = o.password;
    ProbedLogins logins(set, plan, probe);
    ProcessMeter cpu(o.serverPid);
    cpu.Start();
    logins.Run(run.deadlineNs);
    cpu.Stop();
    ReportLogins("login", logins.result(), o.inFlight);
    if (o.tls != TlsMode::Off)
        PrintFigure("login", "tls_resumed", static_cast<double>(set.resumedHandshakes()), "handshakes");
    // Over TLS each login is a handshake too: its cost is in the figure.
    cpu.Report("login", static_cast<uint64_t>(logins.result().loggedIn), o.tls != TlsMode::Off ? "handshake" : "login");
    if (probe && logins.roundTrips.Count() > 0) {
        const LatencyHistogram& h = logins.roundTrips;
        const std::string details = "pings=" + std::to_string(h.Count());
        PrintFigure("login", "probe_rtt_p50", NsToMs(h.Percentile(0.50)), "ms", details);
        PrintFigure("login", "probe_rtt_p99", NsToMs(h.Percentile(0.99)), "ms");
        PrintFigure("login", "probe_rtt_max", NsToMs(h.Max()), "ms");
    }
    if (!logins.result().complete) PrintNote("not every login was answered before the time limit");
    return logins.result().loggedIn > 0 && logins.result().complete ? 0 : 1;
}

}  // namespace quorix::loadgen
