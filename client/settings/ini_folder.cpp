/*
 * Lists a folder's INI files in a stable order and maps a 1251 file name to a path that stays
 * inside that folder.
 */
#include "client/settings/ini_folder.h"

#include <algorithm>

#include "common/text.h"

namespace quorix::client {

std::vector<std::filesystem::path> IniFilesIn(const std::filesystem::path& folder, std::size_t limit) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // The loop ends at the first error from the iterator and keeps what it has collected so far.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (text::ToLower1251(it->path().extension().string()) != ".ini") continue;
        found.push_back(it->path());
    }
    // Sorting happens before truncation, so the limit keeps the first paths in path order.
    std::sort(found.begin(), found.end());
    if (found.size() > limit) found.resize(limit);
    return found;
}

std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) return {};
    return folder / std::filesystem::path(text::Cp1251ToUtf8(name));
}

}  // namespace quorix::client
