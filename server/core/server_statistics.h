#pragma once
// The server-wide figures of the running service in one plain struct: the
// senders, sessions and channels count into it; the dashboard, STAT and the
// welcome text read it. Set back when the service stops.

#include "common/date_time.h"
#include "server/core/dashboard.h"

#include <cstdint>
#include <string>

namespace quorix::server {

struct ServerStatistics {
    datetime::DateTime serverStartTime = 0;
    int maxUsers = 0;                 // most users online at once since the start
    int64_t bytesReceivedTotal = 0;   // from all clients since the start
    int64_t bytesSentTotal = 0;       // to all clients since the start
    std::string topTalker = kNoValue;  // the most active user and its activity
    int topTalkerScore = 0;
    std::string mostActiveChannel;    // display texts ("&&" for keyed channels)
    std::string mostPopularChannel;
};

}  // namespace quorix::server
