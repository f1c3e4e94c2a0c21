#pragma once
// Relayed texts (channel, private, broadcast) are held with the room of
// protocol::kMaxHeldMessageSize: a 1251 text of a whole frame grows in
// UTF-8, and each connection's form is cut to a frame when it is converted
// (wire_frames.h), so an old client still gets every byte it could before.
// The text is cut here only beyond that room, between whole characters.

#include "common/unicode_text.h"
#include "protocol/frame.h"
#include "protocol/wire_text.h"
#include "server/core/channels/cut_to_frame.h"

#include <string>
#include <string_view>

namespace quorix::server {

// `build(text)` returns the message built with room kMaxHeldMessageSize, or
// an empty string when it does not fit.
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
    return build(text::CutUtf8(text, protocol::kMaxHeldMessageSize - bare.size()));
}

}  // namespace quorix::server
