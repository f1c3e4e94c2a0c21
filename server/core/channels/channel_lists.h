#pragma once
// The list messages of channels, built from the tables at the moment of
// sending: CHANLIST and SHORTLIST in channel-table order, MEMBERS and
// CHANDETAILS in user-table order. Each returns the whole message (code byte
// and payload), cut after the last whole record when it would outgrow a frame.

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

// MEMBERS to every member of the channel, built and queued at the end of
// the event-loop pass (see member_lists.h).
void SendMembers(ServerEngine& server, const tchannel& channel);

}  // namespace quorix::server
