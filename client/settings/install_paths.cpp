/*
 * Rewrites the folder and sound paths in client.ini to point inside the program folder. It does
 * this once, after an installation that left the temp/first.tmp marker.
 */
#include "client/settings/install_paths.h"

#include <string>

#include "client/settings/program_folder.h"
#include "client/settings/sound_events.h"
#include "common/ini_file.h"
#include "common/text.h"

namespace quorix::client {

bool FixInstallPaths(const std::filesystem::path& programDir) {
    std::error_code ec;
    const std::filesystem::path marker = programDir / "temp" / "first.tmp";
    if (!std::filesystem::exists(marker, ec)) return false;
    // The marker is removed before any other check, so the rewrite is tried at most once per
    // marker even when later steps stop early.
    std::filesystem::remove(marker, ec);

    const std::string folder = FolderText(programDir);
    // When the program is installed in the shipped folder (compared case-insensitively as 1251
    // text), the stored paths are left as they are.
    if (text::ToUpper1251(folder) == text::ToUpper1251(kShippedInstallFolder)) return false;

    std::optional<IniDocument> ini = IniDocument::TryLoad(programDir / "client.ini");
    if (!ini) return false;
    const std::pair<const char*, const char*> folders[] = {
        {"Scripts", "scripts"}, {"Temp", "temp"}, {"Logs", "logs"},
        {"Files", "files"},     {"Language", "language"},
    };
    for (const auto& [key, sub] : folders)
        ini->WriteString("dirs", key, folder + sub + kPathSeparator);
    for (int i = 0; i < kSoundEventCount; ++i) {
        const SoundEventInfo& info = SoundInfo(static_cast<SoundEvent>(i));
        ini->WriteString("sounds", info.key,
                         folder + "sounds" + kPathSeparator + std::string(info.defaultFile));
    }
    return ini->Save(programDir / "client.ini");
}

}  // namespace quorix::client
