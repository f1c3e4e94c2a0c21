#pragma once
// The channel events the client draws: their texts, show switches, colours and sounds.

#include <cstdint>
#include <string_view>

#include "client/core/channel_line.h"
#include "client/settings/client_settings.h"
#include "client/settings/sound_events.h"

namespace quorix::client {

struct ChannelEvent {
    ChannelLineKind kind;
    int message;             // language Messages entry of the text
    bool ClientSettings::*shown;  // switch that shows it (besides showmsg)
    std::uint32_t color;     // Windows RGB
    SoundEvent sound;
};

// nullptr for a chat line.
const ChannelEvent* FindChannelEvent(ChannelLineKind kind);

// The one event the server announces in a channel's server text:
// channel, this word, the nickname of the user who joined.
inline constexpr std::string_view kEventJoined = "JOINED";

}  // namespace quorix::client
