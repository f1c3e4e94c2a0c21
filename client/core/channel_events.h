#pragma once
// The channel events the client draws: their words in rendered channel
// lines, texts, show switches, colours and sounds.

#include <cstdint>
#include <string_view>

#include "client/settings/client_settings.h"
#include "client/settings/sound_events.h"

namespace quorix::client {

struct ChannelEvent {
    std::string_view word;   // "JOINED", "LEAVED", "TOPIC", ...
    int message;             // language Messages entry of the text
    bool ClientSettings::*shown;  // switch that shows it (besides showmsg)
    std::uint32_t color;     // Windows RGB
    SoundEvent sound;
};

// nullptr when `word` is no event word (the line is a chat line).
const ChannelEvent* FindChannelEvent(std::string_view word);

inline constexpr std::string_view kEventJoined = "JOINED";
inline constexpr std::string_view kEventLeaved = "LEAVED";
inline constexpr std::string_view kEventTopic = "TOPIC";
inline constexpr std::string_view kEventNick = "NICK";
inline constexpr std::string_view kEventAvatar = "AVATAR";
inline constexpr std::string_view kEventDisconnected = "DISCONNECTED";
inline constexpr std::string_view kEventOp = "OP";
inline constexpr std::string_view kEventDeop = "DEOP";
inline constexpr std::string_view kEventKick = "KICK";
inline constexpr std::string_view kEventColor = "COLOR";

}  // namespace quorix::client
