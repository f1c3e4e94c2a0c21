/*
 * Each sound event's ini key and shipped wave file come from one fixed table, looked up by the
 * event's enum value.
 */
#include "client/settings/sound_events.h"

namespace quorix::client {

namespace {
// Rows must follow the order of the SoundEvent enum, because SoundInfo indexes this array by the
// enum's underlying value.
constexpr std::array<SoundEventInfo, kSoundEventCount> kSounds = {{
    {"newmsg", "newmsg.wav"},
    {"join", "join.wav"},
    {"leave", "leave.wav"},
    {"status", "status.wav"},
    {"chat", "chat.wav"},
    {"error", "error.wav"},
    {"chattype", "chattype.wav"},
    {"private", "private.wav"},
    {"signal", "signal.wav"},
    {"badword", "badword.wav"},
    {"chatbs", "chatbs.wav"},
    {"chatret", "chatret.wav"},
}};
}  // namespace

const SoundEventInfo& SoundInfo(SoundEvent event) { return kSounds[SoundIndex(event)]; }

}  // namespace quorix::client
