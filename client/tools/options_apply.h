#pragma once
// Storing what the options dialog holds (its Apply), without widgets: the
// settings in their order, the changes the server must hear about (sent
// only while connected, one request each with its "<command>" line), the
// autostart entry, the bad-word list, the colour scheme and client.ini.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/settings/client_settings.h"

namespace quorix::client {

class ClientCore;

// What the dialog showed when it opened: Apply stores only the settings
// changed from these, so what the program changed meanwhile (a nickname
// swapped at login) stays. `avatar` is the avatar the server last heard
// of: the ">" button makes its choice current at once, the apply sends it.
struct OptionsShown {
    ClientSettings settings;
    int avatar = 0;
};
OptionsShown RememberShown(const ClientSettings& settings);

struct ApplyResult {
    bool hotKeyChanged = false;   // the caller registers the new hot key
    bool foldersChanged = false;  // the folders were resolved again
    bool settingsSaved = false;
    bool badWordsSaved = false;
};

// ApplyData. `edited` holds every setting as the dialog shows it; those
// changed from `shown` are stored, the others keep the values in force, and
// the colour scheme's file name and the language are the ones in force. The
// server hears of a nickname, colour or sex that differs from the one in
// force, and of an avatar that differs from `shown.avatar`. `shown` is
// updated to the values now stored, so a second apply sends nothing new.
// `program` is the executable the autostart entry starts.
ApplyResult ApplyOptions(ClientCore& core, const ClientSettings& edited, const std::vector<std::string>& badWords,
                         OptionsShown& shown, const std::filesystem::path& program);

// The Ok button is allowed only with a server, a port and a nickname.
bool CheckMinimalParams(const std::string& server, const std::string& port, const std::string& nickname);

}  // namespace quorix::client
