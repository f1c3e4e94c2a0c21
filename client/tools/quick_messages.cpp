#include "client/tools/quick_messages.h"

#include <optional>

#include "common/ini_file.h"

namespace quorix::client {

QuickMessages LoadQuickMessages(const std::filesystem::path& file) {
    QuickMessages messages;
    for (int i = 0; i < kQuickMessageCount; ++i)
        messages[i] = ReadIniString(file, "QuickMsg", std::to_string(i + 1));
    return messages;
}

bool SaveQuickMessages(const std::filesystem::path& file, const QuickMessages& messages) {
    // One write for all nine, so a failure leaves the old file whole.
    std::optional<IniDocument> ini = IniDocument::TryLoad(file);
    if (!ini) return false;  // unreadable: never replace it
    for (int i = 0; i < kQuickMessageCount; ++i) ini->WriteString("QuickMsg", std::to_string(i + 1), messages[i]);
    return ini->Save(file);
}

}  // namespace quorix::client
