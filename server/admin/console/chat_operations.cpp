#include "server/admin/console/chat_operations.h"

#include "server/core/channels/channel_operations.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

// A command whose chat-core operation this build does not have yet.
std::string NotAvailable(AdminContext& cx, std::string_view command) {
    std::string text = std::string(command) + ": command not available in this server build";
    cx.server.protocol(text, true);
    return text;
}

}  // namespace

std::string GiveOperatorCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "OP"); }
std::string TakeOperatorCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "DEOP"); }
std::string KickUserCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "KICK"); }
std::string KillUserCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "KILL"); }
std::string TopicCommand(AdminContext& cx, std::string_view argument) { return server_topic(cx.server, argument); }
std::string InfoCommand(AdminContext& cx, std::string_view argument) { return server_info(cx.server, argument); }
std::string DelChanCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "DELCHAN"); }
std::string SayCommand(AdminContext& cx, std::string_view argument) { return server_say(cx.server, argument); }
std::string JoinCommand(AdminContext& cx, std::string_view argument) { return server_join(cx.server, argument); }
std::string PingUserCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "PING"); }
std::string SwitchOffUserCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "OFF"); }
std::string RenameUserCommand(AdminContext& cx, std::string_view) { return NotAvailable(cx, "REN"); }

}  // namespace quorix::server
