#pragma once
// Channel operators: the automatic operator check from the operator
// accounts, and the moderation operations of the console and telnet (OP,
// DEOP, KICK, KILL). Each console operation takes the command's argument
// text (fields split by single spaces, the last field takes the rest of the
// line) and returns the answer text; what it writes to the log window is
// part of each operation.

#include "protocol/codes.h"
#include "server/core/records.h"

#include <string>
#include <string_view>

namespace quorix::server {

class ServerEngine;

// The automatic operator check for the user with this nickname: the first
// matching account that lists one of the user's channels (where the user is
// not operator yet) gives operator status there. At most one channel per
// check.
void RunOperatorCheck(ServerEngine& server, const std::string& nickname, const std::string& address,
                      const std::string& hostName);
// Whether an account matches a user (the administrator rule included).
bool AccountMatches(const toperator& account, std::string_view nickname, std::string_view address,
                    std::string_view hostName);
// Whether `name` followed by 0x08 is one of the names of `channels`.
bool ChannelListed(std::string_view channels, std::string_view name);

// OPGIVEN or OPTAKEN (actor empty when the server acts) to every member of
// the channel of exactly `channelName`.
void AnnounceOperatorChange(ServerEngine& server, protocol::ServerCode code, std::string_view actor,
                            std::string_view channelName, std::string_view prefixedChannel,
                            std::string_view nickname);
// Takes the channel off the user's list and sends KICKED to the user, then
// to every remaining member; the caller logs and refreshes the channels.
void KickFromChannel(ServerEngine& server, tuser& target, std::string_view kicker,
                     std::string_view channelName, std::string_view prefixedChannel,
                     std::string_view reason);

// "nick channel": operator status from the server.
std::string GiveOperator(ServerEngine& server, std::string_view argument);
// "nick channel": operator status taken by the server.
std::string TakeOperator(ServerEngine& server, std::string_view argument);
// "nick channel reason": the user leaves the channel; reason "-" when empty.
std::string KickUser(ServerEngine& server, std::string_view argument);
std::string KickUser(ServerEngine& server, std::string_view nickname, std::string_view channel,
                     std::string_view reason);
// "nick": closes the user's connection (never that of "Server").
std::string KillUser(ServerEngine& server, std::string_view nickname);

}  // namespace quorix::server
