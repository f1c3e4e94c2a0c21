/*
 * Turns a folder path into 1251 text and appends '/' only when it is missing, so file names can be
 * appended directly. An empty path becomes "/".
 */
#include "client/settings/program_folder.h"

#include "client/settings/file_names.h"

namespace quorix::client {

std::string FolderText(const std::filesystem::path& folder) {
    std::string text = TextFromPath(folder);  // client.ini holds 1251
    if (text.empty() || text.back() != kPathSeparator) text.push_back(kPathSeparator);
    return text;
}

}  // namespace quorix::client
