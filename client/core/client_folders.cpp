/*
 * Resolves the client's folder paths from the [dirs] settings and finds where the shipped data
 * lies. Resolve turns each setting into a path under the program folder unless the setting is
 * absolute. ResolveFolders applies Resolve to every folder, falls back to the installed language
 * files only when the language folder is unset and missing, and creates temp, logs and files.
 * ShippedDataFolder reads the running executable's path and hands it to ShippedDataFolderOf, which
 * tries the installed data folder before the source tree.
 */
#include "client/core/client_folders.h"

#include "client/settings/file_names.h"

namespace quorix::client {

namespace {
// An empty setting gives the fallback name under the program folder (an unset temp gives
// <program>/temp), a relative "data/tmp" gives <program>/data/tmp, and an absolute path stands as
// it is.
std::filesystem::path Resolve(const std::filesystem::path& program, const std::string& value,
                              const char* fallback) {
    if (value.empty()) return program / fallback;
    const std::filesystem::path p = PathFromText(value);  // settings hold 1251
    return p.is_absolute() ? p : program / p;
}
}  // namespace

std::filesystem::path ShippedDataFolderOf(const std::filesystem::path& executable,
                                          const std::filesystem::path& buildPrograms,
                                          const std::filesystem::path& sourceTree) {
    if (std::filesystem::path installed = InstalledDataFolderOf(executable); !installed.empty()) return installed;
    // Only a program lying directly in the build's programs folder maps to the source tree; an
    // empty buildPrograms never matches.
    if (!buildPrograms.empty() && executable.parent_path() == buildPrograms) return sourceTree;
    return {};
}

std::filesystem::path ShippedDataFolder() {
    std::error_code ec;
    // When the link to the running executable cannot be read, no shipped folder is known and empty
    // is returned.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
#if defined(QUORIX_BUILD_PROGRAMS_DIR) && defined(QUORIX_SOURCE_TREE_DIR)
    return ShippedDataFolderOf(self, QUORIX_BUILD_PROGRAMS_DIR, QUORIX_SOURCE_TREE_DIR);
#else
    return ShippedDataFolderOf(self, {}, {});
#endif
}

ClientFolders ResolveFolders(const std::filesystem::path& programDir, const Folders& dirs,
                             const std::filesystem::path& installedData) {
    ClientFolders f;
    f.program = programDir;
    f.temp = Resolve(programDir, dirs.temp, "temp");
    f.logs = Resolve(programDir, dirs.logs, "logs");
    f.files = Resolve(programDir, dirs.files, "files");
    f.language = Resolve(programDir, dirs.language, "language");
    std::error_code ec;
    // Taken only when the user set no language folder and the default one does not exist; an error
    // from exists leaves the default in place.
    if (dirs.language.empty() && !installedData.empty() && !std::filesystem::exists(f.language, ec)) {
        const std::filesystem::path installed = installedData / "language" / "client";
        if (std::filesystem::is_directory(installed, ec)) f.language = installed;
    }
    f.colors = Resolve(programDir, dirs.colors, "colors");
    f.scripts = Resolve(programDir, dirs.scripts, "scripts");
    // Colors, scripts and language are only read, so they are not created; creation errors land in
    // ec and are not reported.
    for (const auto* dir : {&f.temp, &f.logs, &f.files}) std::filesystem::create_directories(*dir, ec);
    return f;
}

}  // namespace quorix::client
