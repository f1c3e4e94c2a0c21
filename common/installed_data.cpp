/*
 * Finds the installed read-only data folder from the program's own path: /usr/bin/quorix gives
 * /usr/share/quorix when that folder exists.
 */
#include "common/installed_data.h"

namespace quorix {

namespace fs = std::filesystem;

fs::path InstalledDataFolderOf(const fs::path& executable) {
    const fs::path bin = executable.parent_path();
    if (bin.filename() != "bin") return {};
    fs::path data = bin.parent_path() / "share" / "quorix";
    std::error_code ec;
    return fs::is_directory(data, ec) ? data : fs::path();
}

fs::path InstalledDataFolder() {
    std::error_code ec;
    // This link names the running executable on Linux; any error gives an empty path.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : InstalledDataFolderOf(self);
}

}  // namespace quorix
