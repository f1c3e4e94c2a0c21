#pragma once
// The client's process-wide record: the settings read from client.ini plus
// the run-time state every window shares.

#include <cstdint>
#include <string>
#include <vector>

#include "client/settings/bad_words.h"
#include "client/settings/client_settings.h"
#include "client/settings/favorites.h"
#include "client/settings/mobile_lists.h"
#include "protocol/server_messages.h"

namespace quorix::client {

enum Presence : std::uint8_t { kFree = 1, kBusy = 2, kAway = 3, kNotWorking = 4 };

// Who asked for the last channel list or user search.
enum class ListPurpose : std::uint8_t { ServerWindow = 0, FindUser = 1, Broadcast = 2 };

struct userdata : ClientSettings {
    std::uint8_t presence = kFree;
    int idleMinutes = 0;
    bool listenPrivates = false, listenChannels = false, listenBroadcasts = false;
    std::string lockPassword;  // empty: not locked
    // Channels (with prefix) where the own user is an operator, each
    // followed by byte 0x08.
    std::string operatorChannels;
    ListPurpose purpose = ListPurpose::ServerWindow;
    Favorites favorites;
    BadWordList badWords;
    std::vector<protocol::MobileProvider> mobileProviders;
    std::vector<PhoneEntry> phoneBook;
    std::vector<std::string> smsTemplates;
    std::string pFolder;  // the "-P" folder of the command line, with its separator
    int hotKeyTaken = -1;  // the hot key another program holds; -1 while `hotkey` is ours
};

}  // namespace quorix::client
