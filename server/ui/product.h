#pragma once
// Fixed facts about the program that its windows show.

namespace quorix::server {

inline constexpr const char* kServerVersion = "2.1.0.0";
inline constexpr const char* kServerBuildDate = "16.01.2006";
inline constexpr const char* kProductPage = "https://quorix.example.org/";
inline constexpr const char* kDevelopersAddress = "developers@quorix.example.org";

}  // namespace quorix::server
