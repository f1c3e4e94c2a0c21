/*
 * Resolves connection addresses to host names off the event loop and caches the answers per
 * address. Lookup answers from the cache, or starts a worker running ReverseLookup, whose result
 * is posted back to OnAnswer on the loop. OnTimer polls the running lookups and, past kTimeout,
 * reports an empty name through ready_, while the late answer is still cached when it comes.
 */
#include "server/core/userinfo/host_name_lookup.h"

#include <QTimer>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <vector>

namespace quorix::server {

namespace {
constexpr std::size_t kMostKnown = 20000;  // a flood of addresses cannot grow the cache without end
constexpr int kTimerMs = 250;
}  // namespace

HostNameLookup::HostNameLookup(QObject* loop, Ready ready)
    : ready_(std::move(ready)), poster_(LoopPoster::Create(loop)), timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(kTimerMs);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { OnTimer(); });
}

HostNameLookup::~HostNameLookup() { poster_->Detach(); }

std::optional<std::string> HostNameLookup::Lookup(const std::string& address) {
    const Clock::time_point now = Clock::now();
    // A cached entry answers until its time runs out, even an empty name from a failure; an
    // expired one is dropped and looked up again.
    if (auto known = known_.find(address); known != known_.end()) {
        if (known->second.until > now) return known->second.hostName;
        known_.erase(known);
    }
    // A lookup already given up on answers empty at once, so the caller goes on without a name;
    // one still in time returns nullopt and ready_ follows.
    if (auto running = running_.find(address); running != running_.end())
        return running->second.timedOut ? std::optional<std::string>(std::string()) : std::nullopt;

    running_.emplace(address, Running{now});
    if (!timer_->isActive()) timer_->start();
    // The worker keeps its own copies of the address and the shared poster; this is used only
    // inside the posted call, which runs on the loop.
    LookupWorkers().Run([poster = poster_, address, this] {
        std::string hostName = ReverseLookup(address);
        poster->Post([this, address, hostName] { OnAnswer(address, hostName); });
    });
    return std::nullopt;
}

void HostNameLookup::OnAnswer(const std::string& address, const std::string& hostName) {
    auto running = running_.find(address);
    // ready_ fires only for a lookup still waited on; a timed-out one already got its empty name
    // from OnTimer. E.g. timed out at 3 s and answered at 5 s: the name replaces the cached
    // failure, with no second call.
    const bool waited = running != running_.end() && !running->second.timedOut;
    if (running != running_.end()) running_.erase(running);
    Remember(address, hostName, hostName.empty() ? Clock::duration(kKeepFailure) : Clock::duration(kKeepAnswer));
    if (waited) ready_(address, hostName);
}

void HostNameLookup::OnTimer() {
    const Clock::time_point now = Clock::now();
    std::vector<std::string> late;
    bool waiting = false;
    for (auto& [address, running] : running_) {
        if (running.timedOut) continue;
        if (now - running.started < kTimeout) {
            waiting = true;
            continue;
        }
        running.timedOut = true;
        late.push_back(address);
    }
    // The timer runs only while some lookup is still in time; Lookup starts it again.
    if (!waiting) timer_->stop();
    // Connections stop waiting; a late answer still serves later ones.
    for (const std::string& address : late) {
        Remember(address, {}, kKeepFailure);
        ready_(address, {});
    }
}

void HostNameLookup::Remember(const std::string& address, const std::string& hostName, Clock::duration keep) {
    // At the cap the whole cache is dropped rather than single entries, so it never holds more
    // than kMostKnown.
    if (known_.size() >= kMostKnown) known_.clear();
    known_[address] = Known{hostName, Clock::now() + keep};
}

std::string HostNameLookup::ReverseLookup(const std::string& address) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else {
        return {};
    }
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail instead of coming back as its numeric text.
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, nullptr, 0,
                      NI_NAMEREQD) != 0)
        return {};
    return host;
}

}  // namespace quorix::server
