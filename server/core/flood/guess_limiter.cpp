/*
 * Counts wrong passwords per address group and name, and turns them into a doubling wait.
 * WaitBefore is asked before a check, and Failed or Succeeded records how it went. An entry is
 * forgotten after kGuessForgetAfter of quiet, and the table holds at most kMostGuessers pairs.
 */
#include "server/core/flood/guess_limiter.h"

#include "server/core/abuse_limits.h"
#include "server/core/net/address_text.h"

#include <algorithm>

namespace quorix::server {

// The key is the address group, then a zero byte, then the name, so two different pairs never
// produce the same key.
std::string GuessLimiter::Key(std::string_view address, std::string_view name) {
    // An IPv6 guesser counts under its /64, which it could otherwise roam.
    std::string key = net::AddressGroup(address);
    key += '\0';  // cannot occur in an address
    key += name;
    return key;
}

GuessLimiter::Clock::duration GuessLimiter::WaitBefore(std::string_view address, std::string_view name,
                                                       Clock::time_point now) {
    auto it = entries_.find(Key(address, name));
    if (it == entries_.end()) return Clock::duration::zero();
    // A stale entry is dropped while it is being read, so the table also shrinks without new
    // failures.
    if (now - it->second.lastFailure > limits::kGuessForgetAfter) {
        entries_.erase(it);
        return Clock::duration::zero();
    }
    return std::max(Clock::duration::zero(), it->second.allowedAt - now);
}

void GuessLimiter::Failed(std::string_view address, std::string_view name, Clock::time_point now) {
    std::string key = Key(address, name);
    // Room is made only for a new key; a pair already known never pushes another out.
    if (entries_.find(key) == entries_.end()) MakeRoom(now);
    Entry& e = entries_[key];
    // After a long quiet, the count starts again at one.
    if (now - e.lastFailure > limits::kGuessForgetAfter) e.failures = 0;
    ++e.failures;
    e.lastFailure = now;
    // kGuessDelayFirst doubled for each failure after the first, capped.
    auto delay = std::chrono::duration_cast<Clock::duration>(limits::kGuessDelayFirst);
    // For example, the third failure doubles twice, giving four times kGuessDelayFirst. The loop
    // stops once the cap is reached, so the doubling cannot grow without bound.
    for (int i = 1; i < e.failures && delay < limits::kGuessDelayLongest; ++i) delay *= 2;
    delay = std::min(delay, std::chrono::duration_cast<Clock::duration>(limits::kGuessDelayLongest));
    e.allowedAt = now + delay;
}

void GuessLimiter::Succeeded(std::string_view address, std::string_view name) {
    entries_.erase(Key(address, name));
}

int GuessLimiter::Failures(std::string_view address, std::string_view name) const {
    auto it = entries_.find(Key(address, name));
    return it == entries_.end() ? 0 : it->second.failures;
}

void GuessLimiter::MakeRoom(Clock::time_point now) {
    // Below the cap, nothing is evicted.
    if (entries_.size() < limits::kMostGuessers) return;
    std::erase_if(entries_, [&](const auto& entry) {
        return now - entry.second.lastFailure > limits::kGuessForgetAfter;
    });
    if (entries_.size() < limits::kMostGuessers) return;
    // Still full of recent guessers: the one quiet the longest gives way.
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.lastFailure < b.second.lastFailure;
    });
    entries_.erase(oldest);
}

}  // namespace quorix::server
