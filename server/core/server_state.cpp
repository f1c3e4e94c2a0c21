/*
 * Keeps the user and channel tables and the links between them. AddUser hands out rising order
 * numbers, so users_ stays sorted by order; IndexOf and each channel's members list rely on that
 * to binary-search. Users' own channel lists are the source of membership, and LinkMember and
 * UnlinkMember keep tchannel::members in step with them. The nickname, connection and channel-name
 * maps hold raw pointers into the owning vectors, so every removal must erase the map entries and
 * member links before the object is destroyed.
 */
#include "server/core/server_state.h"

#include "common/text.h"
#include "server/core/server_log.h"

#include <algorithm>

namespace quorix::server {

namespace {
// Orders are unique, so this comparison gives a strict order that binary search and the sort and
// unique in UsersSharingChannel depend on.
bool ByOrder(const tuser* a, const tuser* b) { return a->order < b->order; }

std::string_view UpToSeparator(std::string_view text) {
    // Only the part before the first 0x08 byte is kept; text without one is returned whole.
    auto sep = text.find('\x08');
    return sep == std::string_view::npos ? text : text.substr(0, sep);
}
}  // namespace

int ServerState::IndexOf(const tuser* u) const {
    if (!u) return 0;
    // Binary search works because users_ is sorted by order. For example, with orders 3, 5 and 9,
    // a user with order 5 is found at offset 1 and gets index 2.
    auto it = std::lower_bound(users_.begin(), users_.end(), u->order,
                               [](const std::unique_ptr<tuser>& a, uint64_t order) { return a->order < order; });
    // A user whose order matches but is a different object, such as one no longer in the table,
    // yields 0.
    if (it == users_.end() || it->get() != u) return 0;
    return static_cast<int>(it - users_.begin()) + 1;
}

tuser& ServerState::AddUser() {
    users_.push_back(std::make_unique<tuser>());
    tuser& u = *users_.back();
    u.order = nextOrder_++;
    return u;
}

void ServerState::SetNickname(tuser& u, std::string nickname) {
    auto old = byNick_.find(u.nickname);
    // The old name's entry is erased only if it points at this user, so another holder of the same
    // name stays indexed.
    if (old != byNick_.end() && old->second == &u) byNick_.erase(old);
    u.nickname = std::move(nickname);
    // Keeps an earlier holder of the same name (never through the login
    // checks, but the index must stay right whatever happens).
    if (!byNick_.emplace(u.nickname, &u).second) ++sharedNicknames_;
}

void ServerState::SetConnection(tuser& u, net::ConnectionId id) {
    if (u.connection != net::kNoConnection) byConnection_.erase(u.connection);
    u.connection = id;
    if (id != net::kNoConnection) byConnection_[id] = &u;
}

void ServerState::RemoveUser(tuser& u) {
    for (const UserChannel& uc : u.channels)
        if (tchannel* c = FindChannel(uc.name)) UnlinkMember(*c, u);
    auto nick = byNick_.find(u.nickname);
    if (nick != byNick_.end() && nick->second == &u) {
        byNick_.erase(nick);
        // The counter is never lowered except by ClearUsers, so this scan can also run when no
        // other user has the name; it then finds nothing.
        if (sharedNicknames_ > 0) {
            for (auto& other : users_)
                if (other.get() != &u && other->nickname == u.nickname) {
                    byNick_.emplace(other->nickname, other.get());
                    break;
                }
        }
    }
    if (u.connection != net::kNoConnection) byConnection_.erase(u.connection);
    // The index is computed before erasing, since erasing destroys u.
    int index = IndexOf(&u);
    if (index > 0) users_.erase(users_.begin() + (index - 1));
}

void ServerState::ClearUsers() {
    // Member lists are emptied before users_ frees the users, so no channel is left pointing at a
    // freed user.
    for (auto& c : channels_) c->members.clear();
    users_.clear();
    byNick_.clear();
    sharedNicknames_ = 0;
    byConnection_.clear();
}

tuser* ServerState::FindUserByNick(std::string_view nickname) const {
    // A temporary std::string is built because the map's key type is std::string.
    auto it = byNick_.find(std::string(nickname));
    return it == byNick_.end() ? nullptr : it->second;
}

tuser* ServerState::FindUserByNickNoCase(std::string_view nickname) const {
    for (auto& u : users_)
        if (text::EqualsNoCase1251(u->nickname, nickname)) return u.get();
    return nullptr;
}

tuser* ServerState::FindUserByConnection(net::ConnectionId id) const {
    auto it = byConnection_.find(id);
    return it == byConnection_.end() ? nullptr : it->second;
}

bool ServerState::NickOnline(std::string_view text) const {
    return FindUserByNick(UpToSeparator(text)) != nullptr;
}

tchannel& ServerState::AddChannel(std::string name, std::string topic, std::string key,
                                  std::string creator, DateTime created) {
    channels_.push_back(std::make_unique<tchannel>());
    tchannel& c = *channels_.back();
    c.fileName = FileSafeName(name);
    c.name = std::move(name);
    c.topic = std::move(topic);
    c.key = std::move(key);
    c.creator = std::move(creator);
    c.created = created;
    c.memberCount = 1;
    // emplace leaves an existing entry alone, so a second channel with the same name is not
    // reachable by name.
    byChannelName_.emplace(c.name, &c);
    // Users whose lists already name the channel are its members.
    for (auto& u : users_)
        if (UserInChannel(*u, c.name)) c.members.push_back(u.get());
    return c;
}

void ServerState::RemoveChannel(tchannel& c) {
    auto it = byChannelName_.find(c.name);
    // As with nicknames, the name entry is erased only if it points at this channel. Users' lists
    // keep the name afterwards.
    if (it != byChannelName_.end() && it->second == &c) byChannelName_.erase(it);
    auto pos = std::find_if(channels_.begin(), channels_.end(),
                            [&](const std::unique_ptr<tchannel>& p) { return p.get() == &c; });
    if (pos != channels_.end()) channels_.erase(pos);
}

void ServerState::ClearChannels() {
    channels_.clear();
    byChannelName_.clear();
}

tchannel* ServerState::FindChannel(std::string_view name) const {
    auto it = byChannelName_.find(std::string(name));
    return it == byChannelName_.end() ? nullptr : it->second;
}

std::string ServerState::ChannelKey(std::string_view name) const {
    tchannel* c = FindChannel(name);
    return c ? c->key : std::string();
}

std::string ServerState::PrefixedName(std::string_view name) const {
    tchannel* c = FindChannel(name);
    return c ? c->prefixedName() : std::string();
}

int ServerState::ChannelMemberCount(std::string_view name) const {
    tchannel* c = FindChannel(name);
    return c ? static_cast<int>(c->members.size()) : 0;
}

bool ServerState::UserInChannel(const tuser& u, std::string_view name) {
    for (const UserChannel& uc : u.channels)
        if (uc.name == name) return true;
    return false;
}

uint8_t ServerState::UserIsOperator(const tuser& u, std::string_view name) {
    for (const UserChannel& uc : u.channels)
        if (uc.name == name) return uc.isOperator;
    return 0;
}

bool ServerState::ShareChannel(const tuser& a, const tuser& b) const {
    for (const UserChannel& ca : a.channels)
        for (const UserChannel& cb : b.channels)
            if (ca.name == cb.name) return true;
    return false;
}

std::vector<tuser*> ServerState::UsersSharingChannel(const tuser& u) const {
    std::vector<tuser*> result;
    for (const UserChannel& uc : u.channels) {
        tchannel* c = FindChannel(uc.name);
        if (!c) continue;
        // A user who is in several of u's channels is pushed once per channel; the sort and unique
        // below remove the repeats.
        for (tuser* m : c->members)
            if (m != &u) result.push_back(m);
    }
    // Channels without a table entry (a name left in lists after the
    // channel was removed) still count as shared.
    bool orphaned = std::any_of(u.channels.begin(), u.channels.end(),
                                [&](const UserChannel& uc) { return !FindChannel(uc.name); });
    if (orphaned)
        for (auto& other : users_)
            if (other.get() != &u && ShareChannel(u, *other)) result.push_back(other.get());
    // Sorting by order puts equal pointers next to each other. For example, [B, A, B] becomes [A,
    // B, B] and then [A, B].
    std::sort(result.begin(), result.end(), ByOrder);
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool ServerState::AddUserChannel(tuser& u, std::string_view name, char prefix) {
    if (static_cast<int>(u.channels.size()) >= kMaxUserChannels) return false;
    bool already = UserInChannel(u, name);
    // Duplicate entries are allowed. Only the first entry for a name links the user into the
    // channel's member list.
    u.channels.push_back(UserChannel{std::string(name), 0, prefix});
    if (!already)
        if (tchannel* c = FindChannel(name)) LinkMember(*c, u);
    return true;
}

void ServerState::RemoveUserChannel(tuser& u, std::string_view name) {
    auto it = std::find_if(u.channels.begin(), u.channels.end(),
                           [&](const UserChannel& uc) { return uc.name == name; });
    if (it == u.channels.end()) return;
    u.channels.erase(it);
    // The user is unlinked only when no entry for the name is left. With two entries for a name,
    // the first removal keeps the membership.
    if (!UserInChannel(u, name))
        if (tchannel* c = FindChannel(name)) UnlinkMember(*c, u);
}

void ServerState::SetOperator(tuser& u, std::string_view name) {
    for (UserChannel& uc : u.channels)
        if (uc.name == name) {
            // Only the first entry for the name is marked. Any duplicate entries keep their flag,
            // and UserIsOperator reads only the first entry.
            uc.isOperator = 1;
            return;
        }
}

void ServerState::ClearOperator(tuser& u, std::string_view name) {
    for (UserChannel& uc : u.channels)
        if (uc.name == name) {
            uc.isOperator = 0;
            return;
        }
}

std::string ServerState::FileSafeName(std::string_view name) { return server::FileSafeName(name); }

void ServerState::LinkMember(tchannel& c, tuser& u) {
    auto pos = std::lower_bound(c.members.begin(), c.members.end(), &u, ByOrder);
    // Linking a user who is already a member does nothing, so each member appears in the list only
    // once.
    if (pos == c.members.end() || *pos != &u) c.members.insert(pos, &u);
}

void ServerState::UnlinkMember(tchannel& c, const tuser& u) {
    auto pos = std::lower_bound(c.members.begin(), c.members.end(), &u, ByOrder);
    if (pos != c.members.end() && *pos == &u) c.members.erase(pos);
}

}  // namespace quorix::server
