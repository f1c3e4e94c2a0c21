#pragma once
// System variables of the console and telnet administration: VARS, GETVAR,
// SETVAR, STORECONF and LOADCONF. Each returns the answer text.

#include <filesystem>
#include <string>
#include <string_view>

#include "server/core/server_settings.h"

namespace quorix::server {

// VARS: a heading, an empty line and one labelled line per variable.
std::string ListVariables(const ServerSettings& settings);

// GETVAR name: the value, or the unknown-variable error with the name.
std::string GetVariable(const ServerSettings& settings, std::string_view arg);

// SETVAR NAME=value: only $PORT changes (in memory only) and answers "OK";
// the other variables answer their unchanged value.
std::string SetVariable(ServerSettings& settings, std::string_view arg);

// STORECONF and LOADCONF on server.ini.
std::string StoreConfig(const std::filesystem::path& iniFile, ServerSettings& settings);
std::string LoadConfig(const std::filesystem::path& iniFile, ServerSettings& settings);

}  // namespace quorix::server
