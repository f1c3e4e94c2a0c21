#pragma once
// The time stamp in front of chat lines: "[" date " " time "] ", with the
// parts the options ask for; empty when both are off.

#include <functional>
#include <string>

#include "common/date_time.h"

namespace quorix::client {

using NowFunction = std::function<datetime::DateTime()>;

std::string BuildStamp(bool datestamp, bool timestamp, datetime::DateTime now);

}  // namespace quorix::client
