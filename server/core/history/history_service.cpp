/*
 * Connects chat events to the ChannelHistory store. Messages and topic changes are recorded under
 * a per-key storage name. Joiners get the newest events, and HISTORY requests read older or newer
 * ones. A join answer is built once per channel and kept in joinFrames_ until a new message or
 * topic arrives or EndOfPass clears it, so many joiners in one pass share one build. A keyed
 * channel's events are stored apart under a tag of its key, and requests for them are answered
 * only to members.
 */
#include "server/core/history/history_service.h"

#include "protocol/notices.h"
#include "protocol/payload.h"
#include "protocol/server_messages.h"
#include "server/core/server_engine.h"

#include <algorithm>
#include <chrono>

namespace quorix::server {

namespace {

int64_t NowMs() {
    // Wall-clock milliseconds since 1970 from system_clock: the time stored with each event and
    // sent in the CHANMSG tail.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// FNV-1a: a stable tag of a key, so the key itself is not written to disk.
uint64_t KeyTag(std::string_view key) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
    return h;
}

}  // namespace

// Without a key the storage name is the bare channel name. With a key it is the name, a NUL byte
// and the decimal tag, so each key gets a history of its own and a new key starts an empty one.
std::string HistoryService::HistoryKey(const tchannel& channel) {
    if (channel.key.empty()) return channel.name;
    return channel.name + '\0' + std::to_string(KeyTag(channel.key));
}

void HistoryService::Start() {
    const ServerSettings& s = server_.settings();
    std::string error;
    // A failed open only logs a line. The service keeps running, and per the store's contract
    // Record then returns 0, so messages go out without history ids.
    if (!store_.Open(server_.DataFile(kFileName), s.historyLines, s.historyDays, error))
        server_.protocol("Channel history cannot be kept: " + error);
}

void HistoryService::Stop() {
    joinFrames_.clear();
    store_.Close();
}

std::string HistoryService::RecordMessage(const tchannel& channel, std::string_view sender, std::string_view text) {
    const int64_t now = NowMs();
    const int64_t id = store_.Record(HistoryKey(channel), ChannelHistory::kMessage, sender, text, now);
    // Id 0 means nothing was stored, so there is no tail and the cached join frame stays valid.
    if (id == 0) return {};
    // The cached join answer no longer holds the newest event, so the next joiner in this pass
    // rebuilds it from the store.
    joinFrames_.erase(channel.name);
    std::string tail = std::to_string(id);
    tail += protocol::kFieldSeparator;
    tail += std::to_string(now);
    tail += protocol::kFieldSeparator;
    return tail;
}

void HistoryService::RecordTopic(const tchannel& channel, std::string_view actor, std::string_view topic) {
    if (store_.Record(HistoryKey(channel), ChannelHistory::kTopic, actor, topic, NowMs()) != 0)
        joinFrames_.erase(channel.name);
}

std::string HistoryService::Built(const tchannel& channel, std::string_view why,
                                  const std::vector<HistoryEvent>& events) const {
    protocol::ChanHistory message{channel.prefixedName(), std::string(why), {}};
    message.events.reserve(events.size());
    for (const HistoryEvent& e : events) message.events.push_back({e.id, e.timeMs, e.kind, e.sender, e.text});
    return protocol::BuildChanHistory(message);
}

void HistoryService::SendOnJoin(tuser& joiner, const tchannel& channel) {
    if (!joiner.history || !store_.enabled()) return;
    auto it = joinFrames_.find(channel.name);
    if (it == joinFrames_.end()) {
        const std::vector<HistoryEvent> events = store_.Latest(HistoryKey(channel), kOnJoin);
        // Fewer than kOnJoin events means the joiner has the channel's whole history, marked JE
        // instead of J; for example, 12 stored events give JE.
        const char* why = events.size() < kOnJoin ? "JE" : "J";
        it = joinFrames_.emplace(channel.name, std::make_unique<WireFrames>(server_, Built(channel, why, events))).first;
    }
    it->second->SendTo(joiner);
}

void HistoryService::Answer(tuser& user, const protocol::HistoryRequest& request) {
    if (!user.history) return;
    const tchannel* channel = server_.state().FindChannel(request.channel);
    if (!channel) {
        server_.SendNotice(user.connection, protocol::kNoticeInvalidChannel);
        return;
    }
    // A keyed channel's history only to its members, who joined with the key.
    if (!channel->key.empty() && !ServerState::UserInChannel(user, channel->name)) {
        server_.SendNotice(user.connection, protocol::kNoticeSecretChannel);
        return;
    }
    // Clamped to 0..kMostPerRequest: 500 becomes 200, and a negative count becomes 0.
    const std::size_t count =
        static_cast<std::size_t>(std::clamp<int64_t>(request.count, 0, static_cast<int64_t>(kMostPerRequest)));
    const std::string key = HistoryKey(*channel);
    std::vector<HistoryEvent> events = request.after ? store_.After(key, request.id, count)
                                                     : store_.Before(key, request.id, count);
    std::string why = request.after ? "A" : "B";
    // Only backward requests get the E mark when fewer than count events came back.
    if (!request.after && events.size() < count) why += 'E';
    server_.SendToUser(user, Built(*channel, why, events));
}

void HistoryService::Clear(std::string_view channelName) {
    const std::string name(channelName);
    store_.Clear(name);
    // Also forgets the history kept under the channel's present key; histories stored under
    // earlier keys are left as they are.
    if (const tchannel* channel = server_.state().FindChannel(name); channel && !channel->key.empty())
        store_.Clear(HistoryKey(*channel));
    joinFrames_.erase(name);
}

}  // namespace quorix::server
