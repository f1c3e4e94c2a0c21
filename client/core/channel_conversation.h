#pragma once
// What a channel window shows: topic, user table and user list, chat lines,
// and the state of its operator buttons. The channel window observes it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/chat_line.h"

namespace quorix::client {

// As many as the server's user table holds, so every channel's list is whole.
inline constexpr int kMaxChannelUsers = 5000;

struct ChannelUser {
    std::string displayName;  // "@" + nick for an operator
    std::string nickname;     // as received in the member list (display text)
    int avatar = 0;
    std::uint32_t color = 0;  // Windows RGB
    std::uint8_t state = 1;
};

// Nickname without a leading "@".
std::string_view PlainNick(std::string_view nick);

class ChannelConversation {
public:
    ChannelConversation(std::string caption, std::string topic, int serverIndex)
        : caption_(std::move(caption)), topic_(std::move(topic)), serverIndex_(serverIndex) {}

    const std::string& caption() const { return caption_; }
    // The channel name without its prefix, as requests carry it.
    std::string_view name() const { return std::string_view(caption_).substr(caption_.empty() ? 0 : 1); }
    bool secret() const { return !caption_.empty() && caption_[0] == '&'; }
    int serverIndex() const { return serverIndex_; }

    const std::string& topic() const { return topic_; }
    void SetTopic(std::string topic) { topic_ = std::move(topic); }

    // User table: entries looked up by nickname, a leading "@" ignored on both sides.
    const std::vector<ChannelUser>& users() const { return users_; }
    ChannelUser* FindUser(std::string_view nick);
    bool AddUser(ChannelUser user);  // false when the table is full
    // Adds the user with its list item, or replaces the entry and item of
    // the same nickname; false when the table is full.
    bool PutUser(ChannelUser user);
    void RemoveUser(std::string_view nick);
    void ClearUsers();

    // User list: the sorted item texts ("@" + nick for operators).
    const std::vector<std::string>& items() const { return items_; }
    bool HasItem(std::string_view text) const;
    void AddItem(std::string text);
    bool ReplaceItem(std::string_view from, std::string to);  // re-sorts
    // Removes the item of `nick`, a leading "@" ignored on both sides.
    bool RemoveItemOf(std::string_view nick);

    ChatLines& lines() { return lines_; }
    const ChatLines& lines() const { return lines_; }

    bool unread = false;
    bool unasked = false;  // opened by the server, not looked at by the user yet
    std::string key;               // of a secret channel: kept to join it again after a reconnect
    bool operatorButtons = false;  // give/take op and kick shown
    std::string ownNickCaption;    // own-nick button text

private:
    std::string caption_;
    std::string topic_;
    int serverIndex_ = 1;
    std::vector<ChannelUser> users_;
    std::vector<std::string> items_;
    ChatLines lines_;
};

}  // namespace quorix::client
