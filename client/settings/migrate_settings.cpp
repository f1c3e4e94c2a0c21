/*
 * Upgrades client.ini by reading the user's values from the old settings file, putting the shipped
 * _client.ini in place of client.ini, and writing those values into it. The old file is a legacy
 * file outside the program folder when one exists, otherwise the current client.ini. Every value
 * is read into memory before the rename, because the rename overwrites client.ini. A legacy file
 * is deleted only after the new file has been saved.
 */
#include "client/settings/migrate_settings.h"

#include <string>
#include <utility>
#include <vector>

#include "client/settings/client_settings.h"
#include "client/settings/sound_events.h"
#include "common/ini_file.h"

namespace quorix::client {

namespace {

struct CarriedKey {
    const char* section;
    const char* key;  // spelling written to the new file
};

constexpr CarriedKey kCarried[] = {
    {"network", "Host"},  {"network", "Port"},     {"user", "Name"},
    {"user", "Email"},    {"user", "WWW"},         {"user", "Nickname"},
    {"user", "Alternate"}, {"user", "Password"},   {"user", "Avatar"},
    {"user", "Color"},    {"user", "Sex"},
};

struct CarriedValue {
    std::string section, key, value;
};

}  // namespace

bool MigrateSettings(const std::filesystem::path& programDir,
                     const std::filesystem::path& legacyFile) {
    std::error_code ec;
    const std::filesystem::path current = programDir / "client.ini";
    const std::filesystem::path shipped = programDir / "_client.ini";

    std::filesystem::path old;
    if (!legacyFile.empty() && std::filesystem::exists(legacyFile, ec)) old = legacyFile;
    else if (std::filesystem::exists(current, ec)) old = current;

    // With no old settings this is a fresh install and the shipped file just becomes client.ini. A
    // failed rename, including a missing _client.ini, returns false.
    if (old.empty()) {
        std::filesystem::rename(shipped, current, ec);
        return !ec;
    }

    std::optional<IniDocument> oldIni = IniDocument::TryLoad(old);
    if (!oldIni) return false;  // keep everything as it is rather than lose the user's values
    std::vector<CarriedValue> values;
    for (const CarriedKey& k : kCarried)
        values.push_back({k.section, k.key, oldIni->ReadString(k.section, k.key)});
    // One "<key>_play" value is carried for each sound event.
    for (int i = 0; i < kSoundEventCount; ++i) {
        const std::string key = std::string(SoundInfo(static_cast<SoundEvent>(i)).key) + "_play";
        values.push_back({"sounds", key, oldIni->ReadString("sounds", key)});
    }
    // The count is clamped to 0..kMaxServers, so a broken count cannot make the loop read a
    // negative or huge number of entries.
    int oldCount = static_cast<int>(oldIni->ReadInt("servers", "count", 0));
    if (oldCount < 0) oldCount = 0;
    if (oldCount > kMaxServers) oldCount = kMaxServers;
    std::vector<std::string> servers;
    for (int i = 1; i <= oldCount; ++i)
        servers.push_back(oldIni->ReadString("servers", std::to_string(i)));

    // The shipped file replaces client.ini in one rename; the old file goes
    // only once its values are safely in the new one.
    if (std::filesystem::exists(shipped, ec)) {
        std::filesystem::rename(shipped, current, ec);
        if (ec) return false;
    }
    // When no shipped file exists, the current client.ini is reloaded and the values are written
    // back into it.
    std::optional<IniDocument> ini = IniDocument::TryLoad(current);
    if (!ini) return false;
    for (const CarriedValue& v : values)
        if (!v.value.empty()) ini->WriteString(v.section, v.key, v.value);
    for (int i = 1; i <= oldCount; ++i)
        ini->WriteString("servers", std::to_string(i), servers[i - 1]);
    if (!ini->Save(current)) return false;
    // When the old file is client.ini, the renamed file has already replaced it.
    if (old != current) std::filesystem::remove(old, ec);
    return true;
}

}  // namespace quorix::client
