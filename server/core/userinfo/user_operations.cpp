#include "server/core/userinfo/user_operations.h"

#include "protocol/server_messages.h"
#include "server/core/error_texts.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

std::string LoggedError(ServerEngine& server, int number) {
    std::string text = ErrorText(number);
    server.protocol(text);
    return text;
}

}  // namespace

std::string PingUser(ServerEngine& server, std::string_view nickname) {
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return LoggedError(server, 6);
    server.SendToUser(*u, protocol::BuildServerPing());
    return "PING user \"" + std::string(nickname) + "\"";
}

std::string SwitchOffUser(ServerEngine& server, std::string_view nickname) {
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return LoggedError(server, 6);
    server.SendToUser(*u, protocol::BuildOff());
    return "OFF user \"" + std::string(nickname) + "\"";
}

std::string RenameUser(ServerEngine& server, std::string_view argument) {
    auto space = argument.find(' ');
    const std::string_view nickname = argument.substr(0, space);
    const std::string_view newNickname = space == std::string_view::npos ? std::string_view() : argument.substr(space + 1);
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return LoggedError(server, 6);
    if (server.state().FindUserByNick(newNickname)) return LoggedError(server, 20);
    server.SendToUser(*u, protocol::BuildRename(newNickname));
    return "Done.";
}

std::string server_verserv(ServerEngine& server) {
    std::string text(protocol::kServerVersionText);
    server.protocol(text);
    return text;
}

}  // namespace quorix::server
