/*
 * Builds list messages from the server's channel and user tables. Each list goes through
 * CutToFrame, so a list too long for one frame is cut and the first cut of each kind is logged.
 * ChannelListText also backs SendChannelListToAll, while MembersOf and MemberEntryOf give member
 * records to code that frames them itself.
 */
#include "server/core/channels/channel_lists.h"

#include "common/date_time.h"
#include "protocol/server_messages.h"
#include "server/core/channels/cut_to_frame.h"
#include "server/core/channels/fan_out.h"
#include "server/core/server_engine.h"

namespace quorix::server {

namespace {

// Runs a list builder with truncation allowed and logs the first cut.
template <class Build>
std::string CutToFrame(ServerEngine& server, protocol::ServerCode code, Build build) {
    bool truncated = false;
    // The builder sets the flag when it had to drop records; the message is returned whether or
    // not it was cut.
    std::string message = build(&truncated);
    if (truncated) LogCutOnce(server, code, kListCut);
    return message;
}

// The record keeps the colour as the raw bytes sent at login; MEMBERS
// carries exactly three.
uint32_t ColourValue(const std::string& raw) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 3; ++i)
        value = (value << 8) | (i < raw.size() ? static_cast<uint8_t>(raw[i]) : 0);
    return value;
}

}  // namespace

std::string ChannelListText(ServerEngine& server) {
    std::vector<protocol::ChanListEntry> entries;
    entries.reserve(server.state().channels().size());
    for (auto& c : server.state().channels())
        entries.push_back({c->name, c->topic, !c->key.empty(), static_cast<int>(c->members.size())});
    return CutToFrame(server, protocol::ServerCode::CHANLIST,
                      [&](bool* cut) { return protocol::BuildChanList(entries, cut); });
}

std::string ShortChannelListText(ServerEngine& server) {
    std::vector<protocol::ShortListEntry> entries;
    entries.reserve(server.state().channels().size());
    for (auto& c : server.state().channels())
        entries.push_back({c->name, !c->key.empty(), static_cast<int>(c->members.size())});
    return CutToFrame(server, protocol::ServerCode::SHORTLIST,
                      [&](bool* cut) { return protocol::BuildShortList(entries, cut); });
}

protocol::MemberEntry MemberEntryOf(const tuser& u, const tchannel& channel) {
    // The operator test returns a number that is compared with zero to get the "@" flag; avatar
    // and state are narrowed to one byte each.
    return {ServerState::UserIsOperator(u, channel.name) != 0, u.nickname, static_cast<uint8_t>(u.avatar),
            ColourValue(u.colour), static_cast<uint8_t>(u.state)};
}

protocol::Members MembersOf(const tchannel& channel) {
    protocol::Members message;
    message.channel = channel.prefixedName();
    message.members.reserve(channel.members.size());
    for (const tuser* u : channel.members) message.members.push_back(MemberEntryOf(*u, channel));
    return message;
}

std::string MemberListText(ServerEngine& server, const tchannel& channel) {
    const protocol::Members message = MembersOf(channel);
    return CutToFrame(server, protocol::ServerCode::MEMBERS,
                      [&](bool* cut) { return protocol::BuildMembers(message, cut); });
}

std::string ChannelDetailsText(ServerEngine& server, const tchannel& channel) {
    protocol::ChanDetails message;
    message.channel = channel.prefixedName();
    message.created = datetime::FormatDayNumber(channel.created);
    message.creator = channel.creator;
    message.members.reserve(channel.members.size());
    for (const tuser* u : channel.members) message.members.push_back(u->nickname);
    return CutToFrame(server, protocol::ServerCode::CHANDETAILS,
                      [&](bool* cut) { return protocol::BuildChanDetails(message, cut); });
}

// The list is built once and then fanned out to every user in the table.
void ServerEngine::SendChannelListToAll() { SendToAllUsers(*this, ChannelListText(*this)); }

}  // namespace quorix::server
