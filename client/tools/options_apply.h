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

// The Folders page shows the folders in force, where the client really
// keeps its files, also those client.ini leaves unset. A field shows the
// folder in force (`inForce`, with a closing "/") while its setting is the
// one in force, else the setting as it stands (an imported profile's).
std::string FolderFieldText(const std::string& setting, const std::string& settingInForce,
                            const std::filesystem::path& inForce);
// The setting a field gives back: a field left as it was shown (`shown`)
// keeps `setting` as it is, so client.ini takes no paths it did not hold;
// a changed field is stored as typed.
std::string FolderFromField(const std::string& field, const std::string& shown, const std::string& setting);

// The Ok button is allowed only with a server, a port and a nickname.
bool CheckMinimalParams(const std::string& server, const std::string& port, const std::string& nickname);

}  // namespace quorix::client
