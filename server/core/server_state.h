#pragma once
// The user table and the channel table. Order is observable (lists go out in
// table order), so both are kept as ordered vectors; lookups by nickname,
// connection and channel name go through hash indexes, and each channel keeps
// its member list so a message to M members costs O(M).

#include "server/core/records.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorix::server {

class ServerState {
public:
    // --- user table -------------------------------------------------------
    int userCount() const { return static_cast<int>(users_.size()); }
    const std::vector<std::unique_ptr<tuser>>& users() const { return users_; }
    tuser* user(int index1) const { return users_[index1 - 1].get(); }  // 1-based
    int IndexOf(const tuser* u) const;  // 1-based, 0 when absent

    // Appends a new entry at the end of the table (empty fields).
    tuser& AddUser();
    // Sets or changes the nickname index of a user already in the table.
    void SetNickname(tuser& u, std::string nickname);
    void SetConnection(tuser& u, net::ConnectionId id);
    // Removes the user from the table, its channels' member lists and indexes.
    void RemoveUser(tuser& u);
    void ClearUsers();

    tuser* FindUserByNick(std::string_view nickname) const;
    tuser* FindUserByNickNoCase(std::string_view nickname) const;  // WHOIS only
    tuser* FindUserByConnection(net::ConnectionId id) const;
    // True when the text up to its first 0x08 is the nickname of a user.
    bool NickOnline(std::string_view text) const;

    // --- channel table ----------------------------------------------------
    int channelCount() const { return static_cast<int>(channels_.size()); }
    const std::vector<std::unique_ptr<tchannel>>& channels() const { return channels_; }
    tchannel* channel(int index1) const { return channels_[index1 - 1].get(); }

    tchannel& AddChannel(std::string name, std::string topic, std::string key,
                         std::string creator, DateTime created);
    void RemoveChannel(tchannel& c);
    void ClearChannels();

    tchannel* FindChannel(std::string_view name) const;
    bool ChannelExists(std::string_view name) const { return FindChannel(name) != nullptr; }
    std::string ChannelKey(std::string_view name) const;
    std::string PrefixedName(std::string_view name) const;
    int ChannelMemberCount(std::string_view name) const;

    // --- membership -------------------------------------------------------
    static bool UserInChannel(const tuser& u, std::string_view name);
    static uint8_t UserIsOperator(const tuser& u, std::string_view name);
    bool ShareChannel(const tuser& a, const tuser& b) const;
    // Every other user sharing a channel with `u`, in table order, once each.
    std::vector<tuser*> UsersSharingChannel(const tuser& u) const;
    // Adds the channel to the user's list (not operator). False when the
    // user's list is full.
    bool AddUserChannel(tuser& u, std::string_view name, char prefix);
    void RemoveUserChannel(tuser& u, std::string_view name);
    static void SetOperator(tuser& u, std::string_view name);
    static void ClearOperator(tuser& u, std::string_view name);

    // Channel file-safe name: space, digits, ASCII letters, "_" and 0xC0-0xFF
    // stay, every other byte becomes "_".
    static std::string FileSafeName(std::string_view name);

private:
    void LinkMember(tchannel& c, tuser& u);
    void UnlinkMember(tchannel& c, const tuser& u);

    std::vector<std::unique_ptr<tuser>> users_;
    std::vector<std::unique_ptr<tchannel>> channels_;
    std::unordered_map<std::string, tuser*> byNick_;
    std::unordered_map<net::ConnectionId, tuser*> byConnection_;
    std::unordered_map<std::string, tchannel*> byChannelName_;
    uint64_t nextOrder_ = 1;
    int sharedNicknames_ = 0;  // nickname changes that met a name in use
};

}  // namespace quorix::server
