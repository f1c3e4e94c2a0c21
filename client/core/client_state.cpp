/*
 * Keeps the registries of channel and private conversations as vectors of owned objects, found by
 * exact caption, and passes server log changes on as signals. Adding refuses entries past the
 * window limits. Removing by caption destroys the conversation, so any pointer handed out for it
 * before is no longer valid.
 */
#include "client/core/client_state.h"

#include <algorithm>

namespace quorix::client {

// Linear search by exact caption; the first match is returned.
ChannelConversation* ClientState::FindChannel(std::string_view caption) const {
    for (const auto& c : channels_)
        if (c->caption() == caption) return c.get();
    return nullptr;
}

PrivateConversation* ClientState::FindPrivate(std::string_view nick) const {
    for (const auto& p : privates_)
        if (p->caption() == nick) return p.get();
    return nullptr;
}

ChannelConversation* ClientState::AddChannel(std::string caption, std::string topic,
                                             int serverIndex) {
    // A full registry returns nullptr and adds nothing, so the 101st channel window is refused.
    if (static_cast<int>(channels_.size()) >= kMaxChannelWindows) return nullptr;
    channels_.push_back(
        std::make_unique<ChannelConversation>(std::move(caption), std::move(topic), serverIndex));
    return channels_.back().get();
}

PrivateConversation* ClientState::AddPrivate(std::string nick, int avatar, int serverIndex) {
    if (static_cast<int>(privates_.size()) >= kMaxPrivateWindows) return nullptr;
    privates_.push_back(std::make_unique<PrivateConversation>(std::move(nick), avatar, serverIndex));
    return privates_.back().get();
}

void ClientState::RemoveChannel(std::string_view caption) {
    // The unique_ptr goes with the entry, so every conversation with that caption is destroyed
    // here.
    std::erase_if(channels_, [&](const auto& c) { return c->caption() == caption; });
}

void ClientState::RemovePrivate(std::string_view nick) {
    std::erase_if(privates_, [&](const auto& p) { return p->caption() == nick; });
}

int ClientState::UnaskedWindows() const {
    int count = 0;
    for (const auto& ch : channels_) count += ch->unasked ? 1 : 0;
    for (const auto& pc : privates_) count += pc->unasked ? 1 : 0;
    return count;
}

void ClientState::AddLogRows(std::vector<LogRow> rows) {
    for (LogRow& row : rows) {
        serverLog.Append(std::move(row));
        // The signal carries the row as stored in the log, not the local that was moved from.
        emit serverLogRowAdded(serverLog.rows().back());
    }
}

void ClientState::ClearLog() {
    serverLog.Clear();
    emit serverLogCleared();
}

}  // namespace quorix::client
