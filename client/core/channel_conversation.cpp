/*
 * Keeps a channel's user table and its sorted list of item texts in step. Nicknames are matched
 * with one leading "@" stripped on both sides, so an operator entry "@bob" and a plain "bob" are
 * the same user. PutUser updates the table and the list together. RemoveUser touches only the
 * table and RemoveItemOf only the list, so removing a user from both takes both calls. Items are
 * inserted in CaptionLess order.
 */
#include "client/core/channel_conversation.h"

#include <algorithm>

#include "client/core/channel_list.h"

namespace quorix::client {

// Only one "@" is stripped: "@@x" becomes "@x".
std::string_view PlainNick(std::string_view nick) {
    if (!nick.empty() && nick.front() == '@') nick.remove_prefix(1);
    return nick;
}

ChannelUser* ChannelConversation::FindUser(std::string_view nick) {
    const std::string_view plain = PlainNick(nick);
    for (ChannelUser& u : users_)
        if (PlainNick(u.displayName) == plain) return &u;
    return nullptr;
}

bool ChannelConversation::AddUser(ChannelUser user) {
    // The cap is checked before the push, so the table never grows past kMaxChannelUsers entries.
    if (static_cast<int>(users_.size()) >= kMaxChannelUsers) return false;
    users_.push_back(std::move(user));
    return true;
}

// The display name is copied before `user` is moved. Example: the table holds "bob" and PutUser
// gets "@bob"; the entry is found, the item "bob" is removed, the entry is overwritten and the
// item "@bob" is added. A full table with no match returns false and adds no item.
bool ChannelConversation::PutUser(ChannelUser user) {
    std::string shown = user.displayName;
    if (ChannelUser* known = FindUser(user.displayName)) {
        // The old entry's name is used here, so the old item is removed even when its "@" differs
        // from the new one.
        RemoveItemOf(known->displayName);
        *known = std::move(user);
    } else if (!AddUser(std::move(user))) {
        return false;
    }
    AddItem(std::move(shown));
    return true;
}

void ChannelConversation::RemoveUser(std::string_view nick) {
    const std::string_view plain = PlainNick(nick);
    const auto it = std::find_if(users_.begin(), users_.end(), [&](const ChannelUser& u) {
        return PlainNick(u.displayName) == plain;
    });
    // Only the first match is erased.
    if (it != users_.end()) users_.erase(it);
}

void ChannelConversation::ClearUsers() {
    users_.clear();
    items_.clear();
}

// The comparison is exact, with "@" included, and the scan is linear.
bool ChannelConversation::HasItem(std::string_view text) const {
    return std::find(items_.begin(), items_.end(), text) != items_.end();
}

// upper_bound puts the new item after any equal ones, so the list stays sorted and equal entries
// keep their insertion order.
void ChannelConversation::AddItem(std::string text) {
    const auto at = std::upper_bound(items_.begin(), items_.end(), text,
                                     [](const std::string& a, const std::string& b) {
                                         return CaptionLess(a, b);
                                     });
    items_.insert(at, std::move(text));
}

// The replacement goes to its own sorted place, not to the place `from` had.
bool ChannelConversation::ReplaceItem(std::string_view from, std::string to) {
    const auto it = std::find(items_.begin(), items_.end(), from);
    if (it == items_.end()) return false;
    items_.erase(it);
    AddItem(std::move(to));
    return true;
}

bool ChannelConversation::RemoveItemOf(std::string_view nick) {
    const std::string_view plain = PlainNick(nick);
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const std::string& item) { return PlainNick(item) == plain; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

}  // namespace quorix::client
