// quorix-loadgen: simulated chat clients for measuring a chat server.

#include "tools/loadgen/client_set.h"
#include "tools/loadgen/clock.h"
#include "tools/loadgen/endpoint.h"
#include "tools/loadgen/options.h"
#include "tools/loadgen/report.h"
#include "tools/loadgen/scenarios.h"

#include <unistd.h>

#include <cstdio>

using namespace quorix::loadgen;

namespace {

// Reconnecting soak clients hold a new socket while the old one closes.
constexpr int kSoakSpareFiles = 64;

// Descriptors the run will hold, checked against the process file limit before any client
// connects; Login adds one for the probe, Flood one for the extra flooding client, Soak a spare
// allowance for reconnects.
int ClientsNeeded(const Options& o) {
    switch (o.scenario) {
        case Scenario::Login: return o.clients + (o.probe ? 1 : 0);
        case Scenario::Fanout: return o.members;
        case Scenario::Private: return 2 * o.pairs;
        case Scenario::Idle: return o.clients;
        case Scenario::Flood: return o.clients + 1;
        case Scenario::JoinStorm: return o.members;
        case Scenario::Soak: return o.clients + kSoakSpareFiles;
        case Scenario::None: break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quorix-loadgen: %s\n(see quorix-loadgen --help)\n", error.c_str());
        // Status 2 marks a bad command line or set-up, apart from the 0 and 1 the login scenario
        // returns.
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    sockaddr_in server{};
    if (!ResolveServer(options.host, options.port, server, error) ||
        !EnsureFileLimit(ClientsNeeded(options), error)) {
        PrintNote(error);
        return 2;
    }
    InstallStopSignals();

    // Nicknames differ between runs unless the user fixes the prefix.
    std::string prefix = options.nickPrefix.empty() ? "lg" + std::to_string(::getpid() % 100000) + "_"
                                                    : options.nickPrefix;
    // The timeout becomes one absolute deadline on the NowNs clock, taken just before the scenario
    // starts, so the set-up above is not counted against it.
    RunContext run{options, server, prefix, NowNs() + SecondsToNs(options.timeout)};
    switch (options.scenario) {
        case Scenario::Login: return RunLoginScenario(run);
        case Scenario::Fanout: return RunFanoutScenario(run);
        case Scenario::Private: return RunPrivateScenario(run);
        case Scenario::Idle: return RunIdleScenario(run);
        case Scenario::Flood: return RunFloodScenario(run);
        case Scenario::JoinStorm: return RunJoinStormScenario(run);
        case Scenario::Soak: return RunSoakScenario(run);
        case Scenario::None: break;
    }
    // ParseOptions succeeds with no scenario only for --help, which has already returned, so the
    // switch always finds one.
    return 2;
}
