#include "client/settings/program_folder.h"

namespace quorix::client {

std::string FolderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != kPathSeparator) text.push_back(kPathSeparator);
    return text;
}

}  // namespace quorix::client
