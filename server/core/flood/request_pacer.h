#pragma once
// Paces the requests of each logged-in connection so one client cannot take
// the event loop from the others: a bounded number of requests per pass, a
// token bucket (a burst, then a steady rate), no new requests while the
// client leaves its answers unread, and a hard limit beyond which the
// connection is a flood and is closed. Connections that must wait are
// parked and resumed from a timer, in turn with everybody else's reads.

#include "protocol/frame.h"
#include "server/core/net/socket_engine.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class QTimer;

namespace quorix::server {

class RequestPacer : public QObject {
public:
    // Called (from the timer) for a parked connection that may go on.
    using Resume = std::function<void(net::ConnectionId)>;

    RequestPacer(net::SocketEngine& sockets, Resume resume, QObject* parent = nullptr);

    // Steady requests per second of one connection; 0 takes them unpaced.
    void SetRate(double perSecond) { rate_ = perSecond; }

    enum class Admission {
        Take,       // handle the next request now
        Later,      // parked; Resume comes when it may go on
        Throttled,  // parked by the rate for the first time (worth one log line)
        Flood       // beyond the hard limit: close the connection
    };
    // Asked before each request of `id`; `handledThisCall` counts the
    // requests handled since the connection's bytes were last taken up.
    Admission Admit(net::ConnectionId id, const protocol::FrameReader& buffer, int handledThisCall);

    // While held (a check of its request runs elsewhere) a connection's
    // requests wait; Release resumes them in order.
    void Hold(net::ConnectionId id);
    void Release(net::ConnectionId id);
    bool Held(net::ConnectionId id) const;

    void Forget(net::ConnectionId id);
    void ForgetAll();

private:
    using Clock = std::chrono::steady_clock;
    enum class Wait { None, NextPass, Rate, Unread };
    struct State {
        double tokens = 0;
        Clock::time_point refilled;
        Wait wait = Wait::None;
        Clock::time_point due;
        bool held = false;
        bool throttledBefore = false;
        bool backlogPaused = false;  // not read while its backlog is large
    };
    Admission Park(net::ConnectionId id, State& s, Wait wait, Clock::time_point due = {});
    void OnTimer();
    void Schedule(bool nextPass);

    net::SocketEngine& sockets_;
    Resume resume_;
    QTimer* timer_ = nullptr;
    double rate_ = 0;
    std::unordered_map<net::ConnectionId, State> states_;
    std::unordered_set<net::ConnectionId> parked_;
};

// How many complete frames `bytes` starts with, counting at most `atMost`.
std::size_t CompleteFrames(std::string_view bytes, std::size_t atMost);

}  // namespace quorix::server
