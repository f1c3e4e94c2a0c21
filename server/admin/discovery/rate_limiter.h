#pragma once
// Answers per sender address, so a flood of find requests (possibly with a
// forged sender address) cannot turn the server into a datagram cannon: each
// address gets a bucket of `burst` answers refilled at `perSecond`, and all
// addresses together a bucket of `totalPerSecond`.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace quorix::server {

class RateLimiter {
public:
    enum class Verdict {
        Allowed,
        DroppedFirst,  // the first drop since this address was last answered
        Dropped,
    };

    RateLimiter(double perSecond, double burst, double totalPerSecond);

    Verdict Allow(const std::string& address, int64_t nowMs);
    std::size_t trackedAddresses() const { return buckets_.size(); }

private:
    struct Bucket {
        double tokens = 0;
        int64_t lastMs = 0;
        bool dropping = false;
    };
    static void Refill(Bucket& b, int64_t nowMs, double rate, double capacity);
    void Prune(int64_t nowMs);

    double perSecond_;
    double burst_;
    double totalPerSecond_;
    Bucket total_;
    int64_t lastPruneMs_ = 0;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace quorix::server
