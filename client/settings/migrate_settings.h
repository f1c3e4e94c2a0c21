#pragma once
// The upgrade run ("/upgrade"): carry the user's values from the old
// client.ini into the newly shipped "_client.ini", which becomes client.ini.

#include <filesystem>

namespace quorix::client {

// `legacyFile` is the settings file of old installations kept outside the
// program folder; it is taken first when it exists, then programDir's
// client.ini. Returns false when a file could not be renamed or written.
bool MigrateSettings(const std::filesystem::path& programDir,
                     const std::filesystem::path& legacyFile);

}  // namespace quorix::client
