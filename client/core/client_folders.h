#pragma once
// Where the client keeps its files: the program folder (client.ini) and the
// folders named in [dirs]. A folder that is not set, or set relative, lies
// in the program folder, so a fresh --dir folder is self-contained; only
// the language files, which a fresh folder lacks, then come from the
// installed ones.

#include <filesystem>

#include "client/settings/client_settings.h"
#include "common/installed_data.h"

namespace quorix::client {

struct ClientFolders {
    std::filesystem::path program;
    std::filesystem::path temp, logs, files, language, colors, scripts;

    std::filesystem::path settingsFile() const { return program / "client.ini"; }
    std::filesystem::path placementFile() const { return temp / "settings.tmp"; }
    std::filesystem::path historyFile() const { return temp / "history.tmp"; }
    std::filesystem::path favoritesFile() const { return temp / "favorite.ini"; }
    std::filesystem::path badWordsFile() const { return temp / "badwords.dat"; }
    // Certificates the user accepted, per server (ServerTrust).
    std::filesystem::path trustFile() const { return temp / "trusted_servers.dat"; }
    std::filesystem::path clientLog() const { return logs / "$client$.log"; }
};

// Where the files shipped with the client (language/client/) are for the
// program `executable`: <prefix>/share/quorix of an installed client, the
// source tree `sourceTree` for a program in the build tree's `buildPrograms`
// folder, else empty.
std::filesystem::path ShippedDataFolderOf(const std::filesystem::path& executable,
                                          const std::filesystem::path& buildPrograms,
                                          const std::filesystem::path& sourceTree);
// The same for the running program and the tree it was built from.
std::filesystem::path ShippedDataFolder();

// Resolves the folders of `dirs` and creates the ones the core writes to.
// `installedData` holds the shipped language files (ShippedDataFolder).
ClientFolders ResolveFolders(const std::filesystem::path& programDir, const Folders& dirs,
                             const std::filesystem::path& installedData = ShippedDataFolder());

}  // namespace quorix::client
