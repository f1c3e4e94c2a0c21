#include "server/admin/console.h"

#include "common/text.h"
#include "server/core/server_engine.h"

namespace quorix::server {

ConsoleResult ExecuteConsoleLine(ServerEngine& server, std::string_view line) {
    std::string_view trimmed = text::Trim(line);
    if (trimmed.empty()) return {};
    std::string word = text::ToUpperAscii(trimmed.substr(0, trimmed.find(' ')));
    if (word == "START") return {server.StartService()};
    if (word == "STOP") return {server.StopService()};
    if (word == "RESTART") return {server.RestartService()};
    if (word == "DOWN") return {std::string(), true};
    return {};
}

}  // namespace quorix::server
