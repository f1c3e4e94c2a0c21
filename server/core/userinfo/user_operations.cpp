/*
 * Console and telnet commands that find a user by exact nickname and send that user one message. A
 * missing user gives the logged error text as the answer, and the version text is logged and
 * returned the same way.
 */
#include "server/core/userinfo/user_operations.h"

#include "protocol/server_messages.h"
#include "server/core/error_texts.h"
#include "server/core/version.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

// Logs the error text and returns it, so it becomes the command's answer too.
std::string LoggedError(ServerEngine& server, ServerError number) {
    std::string text = ErrorText(number);
    server.protocol(text);
    return text;
}

}  // namespace

std::string PingUser(ServerEngine& server, std::string_view nickname) {
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return LoggedError(server, kErrorUnknownUser);
    server.SendToUser(*u, protocol::BuildServerPing());
    return "PING user \"" + std::string(nickname) + "\"";
}

std::string SwitchOffUser(ServerEngine& server, std::string_view nickname) {
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return LoggedError(server, kErrorUnknownUser);
    server.SendToUser(*u, protocol::BuildOff());
    return "OFF user \"" + std::string(nickname) + "\"";
}

std::string RenameUser(ServerEngine& server, std::string_view argument) {
    // Splits at the first space only: "ann bo x" renames ann to "bo x"; with no space the new
    // nickname is empty.
    auto space = argument.find(' ');
    const std::string_view nickname = argument.substr(0, space);
    const std::string_view newNickname = space == std::string_view::npos ? std::string_view() : argument.substr(space + 1);
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return LoggedError(server, kErrorUnknownUser);
    // Refused when the new nickname is already taken, before anything is sent.
    if (server.state().FindUserByNick(newNickname)) return LoggedError(server, kErrorRenameTargetExists);
    server.SendToUser(*u, protocol::BuildRename(newNickname));
    return "Done.";
}

std::string server_verserv(ServerEngine& server) {
    std::string text = ServerVersionText();
    server.protocol(text);
    return text;
}

}  // namespace quorix::server
