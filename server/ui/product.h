#pragma once
// Fixed facts about the program that its windows show.

#include "server/core/version.h"

namespace quorix::server {

inline constexpr const char* kProductPage = "https://quorix.example.org/";
inline constexpr const char* kDevelopersAddress = "developers@quorix.example.org";

}  // namespace quorix::server
