#pragma once
// The server's version, named once: the banner, ABOUT, the telnet greeting,
// the windows' titles and the mail subjects all build their texts from it.

#include <string>

namespace quorix::server {

inline constexpr const char* kServerVersion = "2.1.0.0";
inline constexpr const char* kServerBuildDate = "16.01.2006";

// "version 2.1.0.0 from 16.01.2006"
inline std::string VersionLine() { return std::string("version ") + kServerVersion + " from " + kServerBuildDate; }
// "Quorix Server. Version 2.1.0.0 from 16.01.2006" (VERSERV, GETSERVVER)
inline std::string ServerVersionText() {
    return std::string("Quorix Server. Version ") + kServerVersion + " from " + kServerBuildDate;
}

}  // namespace quorix::server
