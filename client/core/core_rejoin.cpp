// Reconnecting keeps the conversation: after the server drops the client,
// channel and private windows stay with their lines, and once logged in
// again the client joins every channel it was in, with its key.

#include "client/core/client_core.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {
// Joins in flight at once; more would only be keys nobody asks for.
constexpr std::size_t kMaxPendingJoins = 100;
}  // namespace

void ClientCore::RememberJoinKey(const std::string& caption, std::string key) {
    if (askedJoins_.size() < kMaxPendingJoins) askedJoins_.insert(caption);
    if (key.empty()) return;
    if (pendingJoinKeys_.size() >= kMaxPendingJoins && !pendingJoinKeys_.contains(caption)) return;
    pendingJoinKeys_[caption] = std::move(key);
}

void ClientCore::AdoptJoinKey(ChannelConversation& channel) {
    const auto it = pendingJoinKeys_.find(channel.caption());
    if (it == pendingJoinKeys_.end()) return;
    channel.key = std::move(it->second);
    pendingJoinKeys_.erase(it);
}

bool ClientCore::TakeAskedJoin(const std::string& caption) { return askedJoins_.erase(caption) > 0; }

void ClientCore::KeepConversationsForReconnect() {
    pendingJoinKeys_.clear();
    askedJoins_.clear();
    for (const auto& ch : state_.channels()) {
        ch->ClearUsers();
        ch->operatorButtons = false;
        emit state_.windowChanged(WindowKind::Channel, ch->caption(), Change::Users);
        emit state_.windowChanged(WindowKind::Channel, ch->caption(), Change::OperatorButtons);
    }
    // The server forgets operator status with the session.
    state_.user.operatorChannels.clear();
    for (const auto& pc : state_.privates()) BreakExchange(pc->caption(), false);
}

void ClientCore::RejoinChannels() {
    for (const auto& ch : state_.channels()) {
        if (ch->secret() && ch->key.empty()) continue;  // no key known: it cannot be joined
        RememberJoinKey(ch->caption(), ch->key);
        SendCommand(protocol::BuildJoin({std::string(ch->name()), std::string(), ch->key}));
        Protocol(FillTemplate(texts_.Message(msg::kJoining), ch->caption()), true, kNoIcon);
    }
}

}  // namespace quorix::client
