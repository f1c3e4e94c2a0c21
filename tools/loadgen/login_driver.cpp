/*
 * Drives a batch of logins through a ClientSet while keeping at most plan.inFlight of them
 * unanswered. Run registers the driver for client events, starts the first window with Refill and
 * lets the set's loop run until every login is answered or the deadline passes. Each OnLoggedIn or
 * OnLoginFailed counts its answer into the result and calls Refill, so the window slides forward.
 */
#include "tools/loadgen/login_driver.h"

#include "tools/loadgen/clock.h"

#include <cstdio>
#include <cstring>

namespace quorix::loadgen {

std::string NickFor(const std::string& prefix, int n) { return prefix + std::to_string(n); }

double LoginResult::Seconds() const { return NsToSeconds(endNs - startNs); }

double LoginResult::Rate() const {
    const double s = Seconds();
    return s > 0 ? loggedIn / s : 0;
}

std::string LoginResult::FailureText() const {
    std::string text;
    // The map is ordered by key, so unreadable notices come first, then failed connections, then
    // notices by number.
    for (const auto& [notice, count] : failures) {
        if (!text.empty()) text += ", ";
        if (notice > 0) {
            char number[24];
            std::snprintf(number, sizeof number, "notice %04d", notice);
            text += number;
        } else if (notice < 0) {
            text += "unreadable notice";
        } else {
            text += "connection failed";
            if (lastError) text += std::string(" (") + std::strerror(lastError) + ")";
        }
        text += " x" + std::to_string(count);
    }
    return text;
}

const LoginResult& LoginDriver::Run(int64_t deadlineNs) {
    set_.SetEvents(*this);
    result_.startNs = NowNs();
    // endNs starts equal to startNs, so Seconds and Rate give 0 when nothing is answered.
    result_.endNs = result_.startNs;
    Refill();
    result_.complete = set_.RunUntil(
        [this] {
            OnPass();
            return answered_ >= plan_.count;
        },
        deadlineNs);
    return result_;
}

// A connect that fails at once reports back from inside Connect; the flag
// turns that into another turn of this loop instead of a recursion.
void LoginDriver::Refill() {
    if (refilling_) return;
    refilling_ = true;
    // Example: with inFlight 8 and 3 answered, connections start until started_ reaches 11.
    while (started_ < plan_.count && started_ - answered_ < plan_.inFlight) {
        ++started_;
        set_.Connect(NickFor(plan_.nickPrefix, plan_.firstNumber + started_ - 1), plan_.password);
    }
    refilling_ = false;
}

void LoginDriver::OnLoggedIn(SimClient& c, int64_t nowNs) {
    ++answered_;
    ++result_.loggedIn;
    result_.endNs = nowNs;
    result_.latency.Record(nowNs - c.startNs);
    Refill();
}

void LoginDriver::OnLoginFailed(SimClient&, int notice, int error) {
    ++answered_;
    ++result_.failed;
    ++result_.failures[notice];
    if (error) result_.lastError = error;
    result_.endNs = NowNs();
    Refill();
}

}  // namespace quorix::loadgen
