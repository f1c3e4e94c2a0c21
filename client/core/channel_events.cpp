/*
 * Maps each event kind of a channel line to the message text, show switch, colour and sound used
 * to draw it. The rows sit in one fixed table that is searched linearly. Chat has no row, so
 * FindChannelEvent returns nullptr for it, as it does for any kind not in the table.
 */
#include "client/core/channel_events.h"

#include "client/core/html_text.h"
#include "client/settings/language_table.h"

namespace quorix::client {

namespace {
// Each `shown` member points into ClientSettings and is applied to whatever settings object the
// caller holds. Join and Leave have their own sounds; every other row plays SoundEvent::Status.
const ChannelEvent kEvents[] = {
    {ChannelLineKind::Joined, msg::kUserJoined, &ClientSettings::msgjoin, WindowsRgb(0, 128, 0), SoundEvent::Join},
    {ChannelLineKind::Leaved, msg::kUserLeft, &ClientSettings::msgleave, WindowsRgb(128, 0, 0), SoundEvent::Leave},
    {ChannelLineKind::Topic, msg::kTopicChanged, &ClientSettings::msgtopic, WindowsRgb(0, 128, 128), SoundEvent::Status},
    {ChannelLineKind::Nick, msg::kUserRenamed, &ClientSettings::msgnick, WindowsRgb(128, 128, 0), SoundEvent::Status},
    {ChannelLineKind::Avatar, msg::kUserAvatar, &ClientSettings::msgavatar, WindowsRgb(128, 128, 0), SoundEvent::Status},
    {ChannelLineKind::Disconnected, msg::kUserDisconnected, &ClientSettings::msgquit, WindowsRgb(0, 0, 0), SoundEvent::Status},
    {ChannelLineKind::Op, msg::kGiveOp, &ClientSettings::msggetop, WindowsRgb(0, 0, 255), SoundEvent::Status},
    {ChannelLineKind::Deop, msg::kTakeOp, &ClientSettings::msglostop, WindowsRgb(255, 0, 0), SoundEvent::Status},
    {ChannelLineKind::Kick, msg::kKicked, &ClientSettings::msgkick, WindowsRgb(255, 0, 0), SoundEvent::Status},
    {ChannelLineKind::Color, msg::kUserColor, &ClientSettings::msgcolor, WindowsRgb(128, 0, 128), SoundEvent::Status},
};
}  // namespace

// Returns the first matching row. The table has static storage, so the pointer stays valid for the
// life of the program.
const ChannelEvent* FindChannelEvent(ChannelLineKind kind) {
    for (const ChannelEvent& e : kEvents)
        if (e.kind == kind) return &e;
    return nullptr;
}

}  // namespace quorix::client
