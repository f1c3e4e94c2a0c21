#pragma once
// Slows down password guessing: after a wrong password for a name from an
// address, the next check of that pair waits, and the wait doubles with
// every further wrong password (the way SSH servers answer guessing). A
// right password forgets the pair; so does a long quiet time. IPv6
// addresses count by their /64 network.

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorix::server {

class GuessLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // How long a check of (address, name) must still wait; zero when it may
    // run now.
    Clock::duration WaitBefore(std::string_view address, std::string_view name, Clock::time_point now);
    void Failed(std::string_view address, std::string_view name, Clock::time_point now);
    void Succeeded(std::string_view address, std::string_view name);
    // Wrong passwords remembered for the pair.
    int Failures(std::string_view address, std::string_view name) const;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point allowedAt;
        Clock::time_point lastFailure;
    };
    static std::string Key(std::string_view address, std::string_view name);
    void MakeRoom(Clock::time_point now);

    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace quorix::server
