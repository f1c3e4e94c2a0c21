#include "client/core/channel_events.h"

#include "client/core/html_text.h"
#include "client/settings/language_table.h"

namespace quorix::client {

namespace {
const ChannelEvent kEvents[] = {
    {kEventJoined, msg::kUserJoined, &ClientSettings::msgjoin, WindowsRgb(0, 128, 0), SoundEvent::Join},
    {kEventLeaved, msg::kUserLeft, &ClientSettings::msgleave, WindowsRgb(128, 0, 0), SoundEvent::Leave},
    {kEventTopic, msg::kTopicChanged, &ClientSettings::msgtopic, WindowsRgb(0, 128, 128), SoundEvent::Status},
    {kEventNick, msg::kUserRenamed, &ClientSettings::msgnick, WindowsRgb(128, 128, 0), SoundEvent::Status},
    {kEventAvatar, msg::kUserAvatar, &ClientSettings::msgavatar, WindowsRgb(128, 128, 0), SoundEvent::Status},
    {kEventDisconnected, msg::kUserDisconnected, &ClientSettings::msgquit, WindowsRgb(0, 0, 0), SoundEvent::Status},
    {kEventOp, msg::kGiveOp, &ClientSettings::msggetop, WindowsRgb(0, 0, 255), SoundEvent::Status},
    {kEventDeop, msg::kTakeOp, &ClientSettings::msglostop, WindowsRgb(255, 0, 0), SoundEvent::Status},
    {kEventKick, msg::kKicked, &ClientSettings::msgkick, WindowsRgb(255, 0, 0), SoundEvent::Status},
    {kEventColor, msg::kUserColor, &ClientSettings::msgcolor, WindowsRgb(128, 0, 128), SoundEvent::Status},
};
}  // namespace

const ChannelEvent* FindChannelEvent(std::string_view word) {
    for (const ChannelEvent& e : kEvents)
        if (e.word == word) return &e;
    return nullptr;
}

}  // namespace quorix::client
