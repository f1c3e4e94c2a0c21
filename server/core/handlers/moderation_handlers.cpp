// OP, DEOP and KICK. Touching the server's own user costs the requester its
// connection.

#include "common/unicode_text.h"
#include "protocol/notices.h"
#include "protocol/requests.h"
#include "server/core/handlers/register_handlers.h"
#include "server/core/moderation.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

using protocol::RequestCode;
using protocol::ServerCode;

void OnOp(Request& r) {
    const protocol::OperatorRequest op = protocol::ParseOp(r.payload);
    ServerState& state = r.server.state();
    // The checks run in a fixed order (requester is operator, target exists, channel exists,
    // target not already operator), and the first failure sends its own notice and ends the
    // request; returning the void SendNotice call just exits.
    if (!ServerState::UserIsOperator(r.user, op.channel))
        return r.server.SendNotice(r.user.connection, protocol::kNoticeOpNotOperator);
    tuser* target = state.FindUserByNick(op.nickname);
    if (!target) return r.server.SendNotice(r.user.connection, protocol::kNoticeOpUserNotFound);
    if (!state.ChannelExists(op.channel)) return r.server.SendNotice(r.user.connection, protocol::kNoticeInvalidChannel);
    if (ServerState::UserIsOperator(*target, op.channel))
        return r.server.SendNotice(r.user.connection, protocol::kNoticeAlreadyOperator);
    ServerState::SetOperator(*target, op.channel);
    // The prefixed name is fetched only after the status changed and is used in both the
    // announcement and the log.
    const std::string prefixed = state.PrefixedName(op.channel);
    AnnounceOperatorChange(r.server, ServerCode::OPGIVEN, r.user.nickname, op.channel, prefixed, target->nickname);
    r.server.protocol("User \"" + r.user.nickname + "\" give channel " + prefixed + " operator status to user \"" +
                      target->nickname + "\"");
}

void OnDeop(Request& r) {
    const protocol::OperatorRequest op = protocol::ParseDeop(r.payload);
    ServerState& state = r.server.state();
    // A DEOP from a non-operator is dropped without any notice, unlike OP.
    if (!ServerState::UserIsOperator(r.user, op.channel)) return;
    tuser* target = state.FindUserByNick(op.nickname);
    if (!target) return r.server.SendNotice(r.user.connection, protocol::kNoticeDeopUserNotFound);
    if (!state.ChannelExists(op.channel)) return r.server.SendNotice(r.user.connection, protocol::kNoticeInvalidChannel);
    if (!ServerState::UserIsOperator(*target, op.channel))
        return r.server.SendNotice(r.user.connection, protocol::kNoticeDeopNotOperator);
    // The server's own user is checked only after the target was found and confirmed to be an
    // operator; the requester is killed and the status stays.
    if (target->nickname == kServerNickname) {
        r.server.protocol("User \"" + r.user.nickname + "\" trying take channel " + op.channel +
                          " operator status for the user \"" + target->nickname + "\" - FAILED!");
        KillUser(r.server, r.user.nickname);
        return;
    }
    ServerState::ClearOperator(*target, op.channel);
    const std::string prefixed = state.PrefixedName(op.channel);
    AnnounceOperatorChange(r.server, ServerCode::OPTAKEN, r.user.nickname, op.channel, prefixed, target->nickname);
    r.server.protocol("User \"" + r.user.nickname + "\" take channel " + prefixed + " operator status for the user \"" +
                      target->nickname + "\"");
}

void OnKick(Request& r) {
    protocol::KickRequest kick = protocol::ParseKick(r.payload);
    // One leading '@' is removed, so "@bob", as shown in operator lists, kicks "bob".
    if (!kick.nickname.empty() && kick.nickname.front() == '@') kick.nickname.erase(0, 1);
    ServerState& state = r.server.state();
    const std::string prefixed = state.PrefixedName(kick.channel);
    // This check runs before any operator check, so even a non-operator who names the server's
    // user loses the connection.
    if (kick.nickname == kServerNickname) {
        r.server.protocol("User \"" + r.user.nickname + "\" try kick user \"" + kick.nickname + "\" from \"" +
                          prefixed + "\" channel - FAILED!");
        KillUser(r.server, r.user.nickname);
        return;
    }
    // The operator check uses the prefixed name without its first character; the guard keeps
    // substr(1) from throwing when PrefixedName returns an empty string.
    const std::string_view bareName = prefixed.empty() ? std::string_view() : std::string_view(prefixed).substr(1);
    if (!ServerState::UserIsOperator(r.user, bareName)) return;
    tuser* target = state.FindUserByNick(kick.nickname);
    // If the target is unknown or not in the channel, the request ends with no notice and no log
    // line.
    if (!target || !ServerState::UserInChannel(*target, kick.channel)) return;
    KickFromChannel(r.server, *target, r.user.nickname, kick.channel, prefixed, kick.reason);
    r.server.protocol("\"" + target->nickname + "\" kicked from \"" + prefixed + "\" channel by \"" +
                      r.user.nickname + "\", reason: \"" + text::Utf8To1251Counted(kick.reason).text + "\"");
    // The channel lists are refreshed only after a kick that went through.
    r.server.RefreshChannels();
}

}  // namespace

void RegisterModerationHandlers(Dispatcher& dispatcher) {
    dispatcher.Register(protocol::CodeByte(RequestCode::OP), OnOp);
    dispatcher.Register(protocol::CodeByte(RequestCode::DEOP), OnDeop);
    dispatcher.Register(protocol::CodeByte(RequestCode::KICK), OnKick);
}

}  // namespace quorix::server
