#pragma once
// Relayed texts (channel, private, broadcast) carry fields the sender does
// not control the length of (the sender's nickname, the channel name), so
// the relayed message can be longer than the request was. The text is then
// cut at the frame limit rather than sending a wrapped length.

#include "protocol/frame.h"
#include "server/core/channels/cut_to_frame.h"

#include <string>
#include <string_view>

namespace quorix::server {

// `build(text)` returns the message, or an empty string when it does not fit.
// Returns the message with as much of `text` as fits; empty when not even
// the other fields fit.
template <class Build>
std::string BuildWithFittingText(ServerEngine& server, protocol::ServerCode code, std::string_view text,
                                 Build build) {
    std::string message = build(text);
    if (!message.empty() || text.empty()) return message;
    const std::string bare = build(std::string_view());
    LogCutOnce(server, code, kTextCut);
    if (bare.empty()) return bare;
    return build(text.substr(0, protocol::kMaxMessageSize - bare.size()));
}

}  // namespace quorix::server
