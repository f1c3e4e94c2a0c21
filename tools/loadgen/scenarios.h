#pragma once
// The measuring scenarios. Each returns the program's exit code: 0 when
// the figures were measured, 1 when the server did not play along.

#include "tools/loadgen/options.h"

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace quorix::loadgen {

struct RunContext {
    const Options& options;
    sockaddr_in server;
    std::string nickPrefix;
    int64_t deadlineNs;  // the whole run ends here
};

int RunLoginScenario(const RunContext& run);
int RunFanoutScenario(const RunContext& run);
int RunPrivateScenario(const RunContext& run);
int RunIdleScenario(const RunContext& run);
int RunFloodScenario(const RunContext& run);
int RunJoinStormScenario(const RunContext& run);
int RunSoakScenario(const RunContext& run);

}  // namespace quorix::loadgen
