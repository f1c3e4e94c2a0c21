#pragma once
// Logs a batch of new clients in, a fixed number at a time, and measures the
// rate and the time from connect to LOGGEDIN.

#include "tools/loadgen/client_set.h"
#include "tools/loadgen/latency_histogram.h"

#include <map>
#include <string>

namespace quorix::loadgen {

struct LoginPlan {
    int count = 0;
    int inFlight = 8;
    std::string nickPrefix;
    int firstNumber = 1;   // nicknames nickPrefix + firstNumber, + 1, ...
    std::string password;
};

struct LoginResult {
    int loggedIn = 0;
    int failed = 0;
    std::map<int, int> failures;  // NOTICE number (0: connection failed) -> count
    int lastError = 0;            // errno of the last failed connection
    int64_t startNs = 0;
    int64_t endNs = 0;            // last LOGGEDIN or failure
    bool complete = false;        // every login answered before the deadline
    LatencyHistogram latency;

    double Seconds() const;
    double Rate() const;  // logins per second
    std::string FailureText() const;  // e.g. "notice 0004 x3, connection failed x1"
};

class LoginDriver : public ClientEvents {
public:
    LoginDriver(ClientSet& set, LoginPlan plan) : set_(set), plan_(std::move(plan)) {}

    // Starts the logins and runs the loop until each is answered or the
    // deadline passes. Clients stay connected afterwards.
    const LoginResult& Run(int64_t deadlineNs);
    const LoginResult& result() const { return result_; }

    void OnLoggedIn(SimClient& c, int64_t nowNs) override;
    void OnLoginFailed(SimClient& c, int notice, int error) override;

protected:
    // Called between loop passes while the logins run.
    virtual void OnPass() {}
    ClientSet& set_;

private:
    void Refill();
    LoginPlan plan_;
    LoginResult result_;
    int started_ = 0;
    int answered_ = 0;
    bool refilling_ = false;
};

// Nickname number `n` of a run: prefix + decimal.
std::string NickFor(const std::string& prefix, int n);

}  // namespace quorix::loadgen
