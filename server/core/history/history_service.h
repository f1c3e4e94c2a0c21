#pragma once
// The chat's side of channel history (channel_history.h): channel messages
// and topic changes are recorded as they are sent; a client that asked for
// history at login gets the newest events of a channel when it joins and
// may ask for more (HISTORY). A channel with a key keeps a history of its
// own per key, so that only those who joined with that key read it.
//
// Joins are the storm to plan for: the newest events of a channel are built
// into one CHANHISTORY per channel and event-loop pass and framed once per
// kind of connection, however many join in the pass.

#include "protocol/requests.h"
#include "server/core/history/channel_history.h"
#include "server/core/records.h"
#include "server/core/wire_frames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorix::server {

class ServerEngine;

class HistoryService {
public:
    // Events a joiner gets, and the most one request may ask for.
    static constexpr std::size_t kOnJoin = 50;
    static constexpr std::size_t kMostPerRequest = 200;
    static constexpr const char* kFileName = "history.db";

    explicit HistoryService(ServerEngine& server) : server_(server) {}

    // Service start: the file in the data folder, with the settings' limits.
    void Start();
    void Stop();

    // Records a channel message; returns the tail its CHANMSG carries for
    // clients that asked for history ("id¦time¦"), empty when history is off.
    std::string RecordMessage(const tchannel& channel, std::string_view sender, std::string_view text);
    void RecordTopic(const tchannel& channel, std::string_view actor, std::string_view topic);

    // The newest events to a joiner that asked for history.
    void SendOnJoin(tuser& joiner, const tchannel& channel);
    // Answers HISTORY.
    void Answer(tuser& user, const protocol::HistoryRequest& request);
    // Forgets a channel's history (public, and of its present key).
    void Clear(std::string_view channelName);
    // End of an event-loop pass: join answers are built anew in the next.
    void EndOfPass() { joinFrames_.clear(); }

    ChannelHistory& store() { return store_; }

private:
    // Where the events of a channel are kept: its name, and for a channel
    // with a key a tag of that key.
    static std::string HistoryKey(const tchannel& channel);
    std::string Built(const tchannel& channel, std::string_view why, const std::vector<HistoryEvent>& events) const;

    ServerEngine& server_;
    ChannelHistory store_;
    std::unordered_map<std::string, std::unique_ptr<WireFrames>> joinFrames_;
};

}  // namespace quorix::server
