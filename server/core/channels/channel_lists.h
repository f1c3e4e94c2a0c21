#pragma once
// The list messages of channels, built from the tables at the moment of
// sending: CHANLIST and SHORTLIST in channel-table order, MEMBERS and
// CHANDETAILS in user-table order. Each returns the whole message (code byte
// and payload), cut after the last whole record when it would outgrow a frame.

#include "protocol/server_messages.h"
#include "server/core/records.h"

#include <string>

namespace quorix::server {

class ServerEngine;

std::string ChannelListText(ServerEngine& server);
std::string ShortChannelListText(ServerEngine& server);
// MEMBERS: prefixed channel, then "@" for operators, nickname, avatar,
// colour and state of each member.
std::string MemberListText(ServerEngine& server, const tchannel& channel);
// CHANDETAILS: prefixed channel, creation time as a day number, creator,
// then each member's nickname.
std::string ChannelDetailsText(ServerEngine& server, const tchannel& channel);

// The member record of `u` in `channel`, and every member's record in
// user-table order.
protocol::MemberEntry MemberEntryOf(const tuser& u, const tchannel& channel);
protocol::Members MembersOf(const tchannel& channel);

}  // namespace quorix::server
