#pragma once
// Reading the server's date-time texts ("dd.mm.yyyy h:nn:ss", the time left
// out at midnight) and the texts the client shows for them.

#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace quorix::client {

struct ServerDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

std::optional<ServerDateTime> ParseServerDateTime(std::string_view text);
datetime::DateTime ToDateTime(const ServerDateTime& t);

// "hh:mm:ss  dd.mm.yyyy, Weekday"
std::string FormatServerClock(const ServerDateTime& t);
// Whole days, ":", then hh:mm:ss of an elapsed time (negative counts as 0).
std::string FormatIdleTime(datetime::DateTime elapsed);
// A creation time sent as days with fraction, whose decimal point may be
// any character that is not a digit.
std::optional<datetime::DateTime> ParseDayNumber(std::string_view text);

}  // namespace quorix::client
