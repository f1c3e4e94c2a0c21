#pragma once
// One row of the server window's log view.

#include <string>

namespace quorix::client {

enum LogIcon : int { kNoIcon = -1, kIconInfo = 0, kIconError = 1, kIconOwn = 2 };

struct LogRow {
    int icon = kNoIcon;
    std::string date, time;  // empty for unstamped and continuation rows
    std::string text;        // 1251 bytes
};

}  // namespace quorix::client
