/*
 * Builds what users learn about one another from the user table: WHOISINFO payloads found by
 * nickname without regard to case, and FINGER records found by exact field match. Nothing here
 * changes the table.
 */
#include "server/core/userinfo/whois.h"

#include "common/date_time.h"
#include "server/core/server_state.h"

namespace quorix::server {

namespace {

// An empty search field never matches, so blank fields in a request do not select every user whose
// own field is blank.
bool Hit(const std::string& wanted, const std::string& value) { return !wanted.empty() && wanted == value; }

bool Matches(const tuser& u, const protocol::FingerRequest& s) {
    return s.everyone || Hit(s.nickname, u.nickname) || Hit(s.realName, u.realName) || Hit(s.email, u.email) ||
           Hit(s.web, u.www);
}

}  // namespace

std::string ChannelListText(const tuser& user, bool operatorOnly) {
    std::string text;
    for (const UserChannel& c : user.channels) {
        if (operatorOnly && !c.isOperator) continue;
        // The separator goes only between entries: two channels give prefix1name1, prefix2name2.
        if (!text.empty()) text += ", ";
        text += c.prefix;
        text += c.name;
    }
    return text;
}

std::string WhoisPayload(const ServerState& state, std::string_view nickname) {
    const tuser* u = state.FindUserByNickNoCase(nickname);
    if (!u) return {};
    protocol::WhoisInfo info;
    info.nickname = u->nickname;
    info.sex = u->sex;
    info.realName = u->realName;
    info.email = u->email;
    info.web = u->www;
    info.channels = ChannelListText(*u, false);
    info.operatorChannels = ChannelListText(*u, true);
    info.address = u->address;
    info.host = u->hostName;
    info.loginTime = datetime::FormatDateTime(u->loginTime);
    info.lastActivity = datetime::FormatDateTime(u->lastActivity);
    const std::string message = protocol::BuildWhoisInfo(info);
    // The built message loses its first character to become the payload; an empty build stays
    // empty.
    return message.empty() ? std::string() : message.substr(1);
}

std::vector<protocol::FingerEntry> FingerRecords(const ServerState& state, const protocol::FingerRequest& search) {
    std::vector<protocol::FingerEntry> records;
    for (const auto& u : state.users()) {
        if (!Matches(*u, search)) continue;
        protocol::FingerEntry e;
        e.nickname = u->nickname;
        e.realName = u->realName;
        e.email = u->email;
        e.web = u->www;
        e.avatar = u->avatar;
        // FINGER lists channel names only, without their prefixes, unlike the WHOISINFO channel
        // lists.
        for (const UserChannel& c : u->channels) e.channels.push_back(c.name);
        e.registered = u->registeredNow != 0;
        records.push_back(std::move(e));
    }
    return records;
}

}  // namespace quorix::server
