/*
 * Adapts the chat core's user and channel operations to the AdminOperation signature so the
 * command table can hold them. Each wrapper passes the context's engine and the argument through
 * unchanged and returns the core operation's answer as the command's answer. None of them uses the
 * host, so anything written to the log window comes from the core operations themselves.
 */
#include "server/admin/console/chat_operations.h"

#include "server/core/channels/channel_operations.h"
#include "server/core/moderation.h"
#include "server/core/server_engine.h"
#include "server/core/userinfo/user_operations.h"

namespace quorix::server {

std::string GiveOperatorCommand(AdminContext& cx, std::string_view a) { return GiveOperator(cx.server, a); }
std::string TakeOperatorCommand(AdminContext& cx, std::string_view a) { return TakeOperator(cx.server, a); }
std::string KickUserCommand(AdminContext& cx, std::string_view a) { return KickUser(cx.server, a); }
std::string KillUserCommand(AdminContext& cx, std::string_view a) { return KillUser(cx.server, a); }
std::string TopicCommand(AdminContext& cx, std::string_view a) { return server_topic(cx.server, a); }
std::string InfoCommand(AdminContext& cx, std::string_view a) { return server_info(cx.server, a); }
std::string DelChanCommand(AdminContext& cx, std::string_view a) { return server_delchannel(cx.server, a); }
std::string HistoryCommand(AdminContext& cx, std::string_view a) { return server_history(cx.server, a); }
std::string SayCommand(AdminContext& cx, std::string_view a) { return server_say(cx.server, a); }
std::string JoinCommand(AdminContext& cx, std::string_view a) { return server_join(cx.server, a); }
std::string PingUserCommand(AdminContext& cx, std::string_view a) { return PingUser(cx.server, a); }
std::string SwitchOffUserCommand(AdminContext& cx, std::string_view a) { return SwitchOffUser(cx.server, a); }
std::string RenameUserCommand(AdminContext& cx, std::string_view a) { return RenameUser(cx.server, a); }
// The argument is dropped. VERSERV is an Exact entry in the table, so a console line that reaches
// it carries none.
std::string VerservCommand(AdminContext& cx, std::string_view) { return server_verserv(cx.server); }

}  // namespace quorix::server
