#pragma once
// The twelve sound events of the client: their keys in section "sounds" of
// client.ini and their shipped wave files.

#include <array>
#include <string_view>

namespace quorix::client {

enum class SoundEvent {
    NewMsg, Join, Leave, Status, Chat, Error, ChatType, Private, Signal, BadWord, ChatBs, ChatRet
};
inline constexpr int kSoundEventCount = 12;

struct SoundEventInfo {
    std::string_view key;          // file key; the switch key is key + "_play"
    std::string_view defaultFile;  // shipped file name
};

const SoundEventInfo& SoundInfo(SoundEvent event);
inline constexpr int SoundIndex(SoundEvent event) { return static_cast<int>(event); }

}  // namespace quorix::client
