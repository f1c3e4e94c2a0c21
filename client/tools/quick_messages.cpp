#include "client/tools/quick_messages.h"

#include "common/ini_file.h"

namespace quorix::client {

QuickMessages LoadQuickMessages(const std::filesystem::path& file) {
    QuickMessages messages;
    for (int i = 0; i < kQuickMessageCount; ++i)
        messages[i] = ReadIniString(file, "QuickMsg", std::to_string(i + 1));
    return messages;
}

bool SaveQuickMessages(const std::filesystem::path& file, const QuickMessages& messages) {
    bool ok = true;
    for (int i = 0; i < kQuickMessageCount; ++i)
        ok = WriteIniString(file, "QuickMsg", std::to_string(i + 1), messages[i]) && ok;
    return ok;
}

}  // namespace quorix::client
