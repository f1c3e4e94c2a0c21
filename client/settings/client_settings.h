#pragma once
// Everything the user configures, as kept in client.ini. Field names follow
// the client's state record; the file keys are given beside each group.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/settings/history_events.h"
#include "client/settings/server_entry.h"
#include "client/settings/sound_events.h"

namespace quorix::secrets {
class Protector;
}

namespace quorix::client {

inline constexpr int kMaxServers = 100;
inline constexpr int kDefaultPort = 2004;
inline constexpr int kDefaultPingMinutes = 30;

struct SoundSetting {
    std::string file;
    bool play = true;
};

// Folders, each ending in a path separator (empty: not set).
struct Folders {
    std::string scripts, temp, logs, files, language, colors;
};

struct ClientSettings {
    // [servers] count, 1..count; [network] Host, Port, PingTime
    std::vector<ServerEntry> servers;  // size = count; entries after a missing one stay empty
    int hostIndex = 0;                 // 1-based; 0 = none
    std::string host;                  // address of entry hostIndex, empty when there is none
    int port = kDefaultPort;
    int pingtime = kDefaultPingMinutes;

    // [user]
    std::string name, email, www, nickname, alternate, password;  // password in clear in memory
    std::uint8_t sex = 0;
    int avatar = 0;
    std::uint32_t color = 0;  // Windows RGB (red in the low byte)

    // [options]
    // Off by default here: a login should not start a chat program unasked.
    bool RunAtStartWin = false, ShowSplash = true, DisableChat = false, DisableWhiteBoard = false;
    bool AutoConnect = true, ReConnect = true, SyncDateTimeAtStart = false;
    std::string Language = "english.ini";
    bool ShowServTools = true, ShowChanTools = false, ShowMainToolBar = true;
    bool HideAfterSuccess = true, flashontaskbar = true, popupbaloonhint = true;
    bool maximizeafteropen = true, popupOnChatPhrase = false, popupOnPrivateChat = false;
    bool PopupOnWhiteboard = false, popupOnBroadcast = true;
    int hotkey = 25;
    bool showmsg = true, msgjoin = true, msgleave = true, msgquit = true, msggetop = true,
         msglostop = true, msgnick = true, msgtopic = true, msgavatar = true, msgpingpong = true,
         msgkick = true, msgcolor = true;
    bool disableemotions = false;
    int actionclose = 0, actionminimize = 1;
    bool NickOrName = false, PlaySounds = true;
    int badwordsfilter = 0;
    std::string badwordsreplaceto = "<censored>";
    HistoryEventsChoice LoadHistoryEvents;
    std::string colorscheme;
    bool logserver = true, logchannels = true, logprivates = true, logbroadcast = true,
         logsms = true, savehistory = true, datestamp = true, timestamp = true,
         blockclosebutton = true;

    // [sounds]
    std::array<SoundSetting, kSoundEventCount> sounds = DefaultSounds();
    // [dirs]
    Folders dirs;
    // [scripts]
    std::string autorunScript, leaveScript;

    const SoundSetting& sound(SoundEvent e) const { return sounds[SoundIndex(e)]; }
    static std::array<SoundSetting, kSoundEventCount> DefaultSounds();
};

// The address of servers entry `hostIndex`, or empty when there is none.
std::string CurrentServerAddress(const ClientSettings& settings);

// Reads every key, with the defaults for missing or malformed values; a
// missing file reads as all defaults. The stored password is unprotected
// (a value that cannot be is taken as clear text). `protector` null: the
// per-user default.
ClientSettings LoadSettings(const std::filesystem::path& file,
                            secrets::Protector* protector = nullptr);
// Writes every key (other sections and keys stay); false when the file
// cannot be written. The password is written protected.
bool SaveSettings(const std::filesystem::path& file, const ClientSettings& settings,
                  secrets::Protector* protector = nullptr);

// Every setting whose value differs between `before` and `after` takes its
// value from `after` in `into`; the others keep what `into` holds. A dialog
// that edited a copy stores only what was changed in it, so a value the
// program changed meanwhile (a nickname swapped at login) stays.
void CopyChangedSettings(const ClientSettings& before, const ClientSettings& after, ClientSettings& into);

}  // namespace quorix::client
