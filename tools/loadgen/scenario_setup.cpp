/*
 * Holds the steps the scenarios share before they measure. LogInForSetup logs the set-up clients
 * in through a LoginDriver, using the feature bits and Unicode share the options ask for.
 * WaitForQuiet then runs the client loop until the server's traffic has stopped, so answers to the
 * set-up do not fall into a measured interval. ReportLogins prints the login rate and latency
 * figures of a LoginResult.
 */
#include "tools/loadgen/scenario_setup.h"

#include "protocol/requests.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/report.h"

namespace quorix::loadgen {

bool LogInForSetup(ClientSet& set, const RunContext& run, int count, int inFlight) {
    uint32_t features = 0;
    if (run.options.memberChanges) features |= protocol::kFeatureMemberChanges;
    if (run.options.history) features |= protocol::kFeatureHistory;
    // The login version is changed only when some feature bit was asked for; otherwise the client
    // set keeps its own.
    if (features != 0) set.SetLoginVersion(protocol::VersionWithFeatures(features));
    // The Unicode share is always applied, even at 0 per cent.
    set.SetFeatureShare(protocol::kFeatureUnicode, run.options.unicodePercent);
    LoginPlan plan;
    plan.count = count;
    plan.inFlight = inFlight;
    plan.nickPrefix = run.nickPrefix;
    plan.password = run.options.password;
    LoginDriver driver(set, plan);
    const LoginResult& r = driver.Run(run.deadlineNs);
    // Only a full count is success; a partial login fails the set-up and is explained below.
    if (r.loggedIn == count) return true;
    // With no failure recorded, the driver stopped at the deadline with clients still waiting.
    std::string why = r.failed ? r.FailureText() : "no answer before the time limit";
    PrintNote("set-up: " + std::to_string(r.loggedIn) + " of " + std::to_string(count) +
              " clients logged in (" + why + ")");
    return false;
}

bool WaitForQuiet(ClientSet& set, int64_t quietNs, int64_t deadlineNs) {
    uint64_t lastBytes = set.bytesReceived();
    int64_t lastChange = NowNs();
    return set.RunUntil(
        [&] {
            const int64_t now = NowNs();
            // Every received byte restarts the quiet window: with a 100 ms window and a byte
            // arriving at 50 ms, the wait ends no earlier than 150 ms.
            if (set.bytesReceived() != lastBytes) {
                lastBytes = set.bytesReceived();
                lastChange = now;
            }
            return now - lastChange >= quietNs;
        },
        deadlineNs);
}

void ReportLogins(std::string_view scenario, const LoginResult& r, int inFlight) {
    // With nobody logged in no rate or percentiles are printed, only a note with the failure if
    // there was one.
    if (r.loggedIn == 0) {
        PrintNote("no client logged in" + (r.failed ? " (" + r.FailureText() + ")" : std::string()));
        return;
    }
    std::string details = "clients=" + std::to_string(r.loggedIn) + " in_flight=" + std::to_string(inFlight) +
                          " elapsed_s=" + std::to_string(r.Seconds());
    if (r.failed) details += " failed=" + std::to_string(r.failed) + " (" + r.FailureText() + ")";
    PrintFigure(scenario, "logins_per_s", r.Rate(), "logins/s", details);
    PrintFigure(scenario, "login_latency_p50", NsToMs(r.latency.Percentile(0.50)), "ms");
    PrintFigure(scenario, "login_latency_p99", NsToMs(r.latency.Percentile(0.99)), "ms");
}

}  // namespace quorix::loadgen
