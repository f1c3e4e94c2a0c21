/*
 * Handles operator status and the removal of users: the console OP, DEOP, KICK and KILL commands,
 * and the check that gives a user matching an operator account its operator status. Membership
 * changes are announced to channel members. Console commands return their answer text, which
 * Logged also writes to the server protocol; errors come back the same way. An operator account
 * lists its channels as one string of names, each followed by byte 0x08, which AllChannelNames
 * builds and ChannelListed reads.
 */
#include "server/core/moderation.h"

#include "common/text.h"

#include "protocol/server_messages.h"
#include "server/core/accounts/chat_services.h"
#include "server/core/channels/fan_out.h"
#include "server/core/channels/typed_channel.h"
#include "server/core/error_texts.h"
#include "server/core/net/address_text.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

// The text before the first space and the text after it.
std::pair<std::string_view, std::string_view> SplitAtSpace(std::string_view text) {
    // Splits at the first space only: "bob #x spam here" gives "bob" and "#x spam here". With no
    // space, the second part is empty.
    auto space = text.find(' ');
    if (space == std::string_view::npos) return {text, {}};
    return {text.substr(0, space), text.substr(space + 1)};
}

std::string Logged(ServerEngine& server, std::string text) {
    server.protocol(text);
    return text;
}

std::string AllChannelNames(const ServerState& state) {
    std::string names;
    for (auto& c : state.channels()) {
        names += c->name;
        // Every name ends with the byte, the last one too, because ChannelListed only finds
        // terminated names.
        names += '\x08';
    }
    return names;
}

// What tells OP from DEOP at the console.
struct StatusChange {
    bool give;
    ServerError unchangedError;  // the user already has (OP) or has not (DEOP) the status
    protocol::ServerCode announcement;
    const char* answerBefore;  // the answer: before the channel, and after it up to the nickname
    const char* answerAfter;
};

// kGive and kTake hold everything that differs between OP and DEOP: the error when nothing
// changes, the announcement code and the answer text.
constexpr StatusChange kGive{true, kErrorAlreadyOperator, protocol::ServerCode::OPGIVEN, "Server give channel ",
                             " operator status to user \""};
constexpr StatusChange kTake{false, kErrorNotOperator, protocol::ServerCode::OPTAKEN, "Server take channel ",
                             " operator status for the user \""};

std::string ChangeOperatorStatus(ServerEngine& server, std::string_view argument, const StatusChange& change) {
    const auto [nick, typed] = SplitAtSpace(argument);
    // The argument is the nickname and then the channel; without a channel the command fails.
    if (typed.empty()) return Logged(server, ErrorText(kErrorChannelNameExpected));
    const std::string_view channel = TypedChannelName(server.state(), typed);
    const std::string prefixed = server.state().PrefixedName(channel);
    // An empty prefixed name means no such channel exists.
    if (prefixed.empty()) return Logged(server, ErrorText(kErrorInvalidChannelName));
    tuser* u = server.state().FindUserByNick(nick);
    if (!u) return Logged(server, ErrorText(kErrorUnknownUser));
    const bool isOperator = ServerState::UserIsOperator(*u, channel) != 0;
    // OP on an operator, or DEOP on a non-operator, returns the unchanged error and announces
    // nothing.
    if (isOperator == change.give) return Logged(server, ErrorText(change.unchangedError));
    if (change.give) ServerState::SetOperator(*u, channel);
    else ServerState::ClearOperator(*u, channel);
    AnnounceOperatorChange(server, change.announcement, {}, channel, prefixed, nick);
    return Logged(server, change.answerBefore + prefixed + change.answerAfter + std::string(nick) + "\"");
}

}  // namespace

bool AccountMatches(const toperator& a, std::string_view nickname, std::string_view address,
                    std::string_view hostName) {
    // First rule: at least one match flag is set, and every field whose flag is set equals the
    // user's. For example, an account with only matchNick and nickname bob matches bob from any
    // address.
    const bool anySet = a.matchNick || a.matchAddress || a.matchHost;
    if (anySet && (!a.matchNick || a.nickname == nickname) && (!a.matchAddress || net::SameAddress(a.address, address)) &&
        (!a.matchHost || a.hostName == hostName))
        return true;
    // Second rule, for administrators only: every non-empty field must match, so an administrator
    // with all three fields empty matches anyone.
    return a.isAdmin && (a.nickname.empty() || a.nickname == nickname) &&
           (a.address.empty() || net::SameAddress(a.address, address)) && (a.hostName.empty() || a.hostName == hostName);
}

bool ChannelListed(std::string_view channels, std::string_view name) {
    for (;;) {
        auto sep = channels.find('\x08');
        // A name counts only when the byte follows it; unterminated text at the end is never
        // matched.
        if (sep == std::string_view::npos) return false;
        if (channels.substr(0, sep) == name) return true;
        channels.remove_prefix(sep + 1);
    }
}

void RunOperatorCheck(ServerEngine& server, const std::string& nickname, const std::string& address,
                      const std::string& hostName) {
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return;
    for (toperator& account : server.services().operators.accounts()) {
        if (!AccountMatches(account, nickname, address, hostName)) continue;
        // An administrator is operator of whatever channels are open now.
        if (account.isAdmin) account.channels = AllChannelNames(server.state());
        for (UserChannel& entry : u->channels) {
            // Skips channels where the user is already operator, and channels the account does not
            // list.
            if (entry.isOperator || !ChannelListed(account.channels, entry.name)) continue;
            entry.isOperator = 1;
            const std::string prefixed = std::string(1, entry.prefix) + entry.name;
            server.protocol("User \"" + nickname + "\" get channel " + prefixed + " operator status");
            AnnounceOperatorChange(server, protocol::ServerCode::OPGIVEN, {}, entry.name, prefixed, nickname);
            return;
        }
    }
}

void AnnounceOperatorChange(ServerEngine& server, protocol::ServerCode code, std::string_view actor,
                            std::string_view channelName, std::string_view prefixedChannel,
                            std::string_view nickname) {
    const tchannel* channel = server.state().FindChannel(channelName);
    if (!channel) return;
    const protocol::OperatorChange change{std::string(actor), std::string(prefixedChannel), std::string(nickname)};
    SendToMembers(server, *channel,
                  code == protocol::ServerCode::OPGIVEN ? protocol::BuildOpGiven(change) : protocol::BuildOpTaken(change));
}

void KickFromChannel(ServerEngine& server, tuser& target, std::string_view kicker,
                     std::string_view channelName, std::string_view prefixedChannel,
                     std::string_view reason) {
    // The target leaves the channel first. It gets its own copy of KICKED and is excluded from the
    // send to the remaining members.
    server.state().RemoveUserChannel(target, channelName);
    const std::string kicked = protocol::BuildKicked(
        {std::string(kicker), target.nickname, std::string(prefixedChannel), std::string(reason)});
    server.SendToUser(target, kicked);
    if (const tchannel* channel = server.state().FindChannel(channelName))
        SendToMembers(server, *channel, kicked, &target);
}

std::string GiveOperator(ServerEngine& server, std::string_view argument) {
    return ChangeOperatorStatus(server, argument, kGive);
}

std::string TakeOperator(ServerEngine& server, std::string_view argument) {
    return ChangeOperatorStatus(server, argument, kTake);
}

std::string KickUser(ServerEngine& server, std::string_view argument) {
    const auto [nick, rest] = SplitAtSpace(argument);
    // Console form: the nickname, the channel, and the rest of the line as the reason.
    const auto [channel, reason] = SplitAtSpace(rest);
    return KickUser(server, nick, channel, reason);
}

std::string KickUser(ServerEngine& server, std::string_view nickname, std::string_view channel,
                     std::string_view reason) {
    if (nickname.empty()) return Logged(server, ErrorText(kErrorUserNameExpected));
    const std::string_view name = TypedChannelName(server.state(), channel);
    const std::string prefixed = server.state().PrefixedName(name);
    if (prefixed.empty()) return Logged(server, ErrorText(kErrorUnknownChannel));
    tuser* u = server.state().FindUserByNick(nickname);
    if (!u) return Logged(server, ErrorText(kErrorUnknownUser));
    // An empty reason becomes "-". The answer logged below keeps the 1251 text.
    const std::string why = reason.empty() ? std::string("-") : std::string(reason);
    KickFromChannel(server, *u, {}, name, prefixed, text::Cp1251ToUtf8(why));  // a console text is 1251
    std::string answer = Logged(server, "\"" + std::string(nickname) + "\" kicked from " + std::string(channel) +
                                            " channel, reason: \"" + why + "\"");
    server.RefreshChannels();
    return answer;
}

std::string KillUser(ServerEngine& server, std::string_view nickname) {
    tuser* u = server.state().FindUserByNick(nickname);
    // Unlike the other commands, the unknown-user error here carries the nickname.
    if (!u) return ErrorText(kErrorUnknownUser) + " \"" + std::string(nickname) + "\"";
    // The server's own nickname is never dropped; the answer is empty.
    if (nickname == kServerNickname) return {};
    std::string answer = Logged(server, "User \"" + std::string(nickname) + "\" killed");
    server.DropConnection(u->connection);  // the disconnect handling follows
    return answer;
}

}  // namespace quorix::server
