#pragma once
// The figures of the main window's dashboard, kept as texts so the window
// and the console show exactly the same thing. "---" means no value.

#include <string>

namespace quorix::server {

inline constexpr const char* kNoValue = "---";

struct Dashboard {
    std::string started = kNoValue;
    std::string upTime = kNoValue;
    std::string usersConnected = kNoValue;
    std::string channelsCreated = kNoValue;
    std::string sms = kNoValue;
    std::string privates = kNoValue;
    std::string messages = kNoValue;
    std::string broadcasts = kNoValue;
    std::string inputTraffic = kNoValue;
    std::string outputTraffic = kNoValue;
    std::string mostActiveUser = kNoValue;
    std::string mostActiveChannel = kNoValue;
    std::string mostPopularChannel = kNoValue;
    std::string maxUsers = kNoValue;
};

}  // namespace quorix::server
