#pragma once
// Steps the scenarios share before they measure.

#include "tools/loadgen/client_set.h"
#include "tools/loadgen/login_driver.h"
#include "tools/loadgen/scenarios.h"

#include <functional>

namespace quorix::loadgen {

// Logs `count` clients in (nicknames prefix1, prefix2, ...) as set-up; true
// when all got in. Failures are explained on standard error.
bool LogInForSetup(ClientSet& set, const RunContext& run, int count, int inFlight);

// Runs the loop until nothing has arrived for `quietNs` (the server's
// answers to the set-up have all been read); false at the deadline.
bool WaitForQuiet(ClientSet& set, int64_t quietNs, int64_t deadlineNs);

// Prints the login figures of a LoginResult.
void ReportLogins(std::string_view scenario, const LoginResult& r, int inFlight);

}  // namespace quorix::loadgen
