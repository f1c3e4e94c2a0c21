#include "client/core/client_folders.h"

#include "client/settings/file_names.h"

namespace quorix::client {

namespace {
std::filesystem::path Resolve(const std::filesystem::path& program, const std::string& value,
                              const char* fallback) {
    if (value.empty()) return program / fallback;
    const std::filesystem::path p = PathFromText(value);  // settings hold 1251
    return p.is_absolute() ? p : program / p;
}
}  // namespace

ClientFolders ResolveFolders(const std::filesystem::path& programDir, const Folders& dirs,
                             const std::filesystem::path& installedData) {
    ClientFolders f;
    f.program = programDir;
    f.temp = Resolve(programDir, dirs.temp, "temp");
    f.logs = Resolve(programDir, dirs.logs, "logs");
    f.files = Resolve(programDir, dirs.files, "files");
    f.language = Resolve(programDir, dirs.language, "language");
    std::error_code ec;
    if (dirs.language.empty() && !installedData.empty() && !std::filesystem::exists(f.language, ec)) {
        const std::filesystem::path installed = installedData / "language" / "client";
        if (std::filesystem::is_directory(installed, ec)) f.language = installed;
    }
    f.colors = Resolve(programDir, dirs.colors, "colors");
    f.scripts = Resolve(programDir, dirs.scripts, "scripts");
    for (const auto* dir : {&f.temp, &f.logs, &f.files}) std::filesystem::create_directories(*dir, ec);
    return f;
}

}  // namespace quorix::client
