/*
 * Turns window captions into log file names and appends UTF-8 lines to those files, converting a
 * line to 1251 where it fits.
 */
#include "client/core/chat_log.h"

#include "client/settings/file_names.h"
#include "common/atomic_file.h"
#include "common/unicode_text.h"

namespace quorix::client {

std::string ChatLogFileName(std::string_view caption) {
    std::string name;
    name.reserve(caption.size() + 4);
    for (char ch : caption) {
        const auto c = static_cast<unsigned char>(ch);
        // Example: "#chat.room" becomes "_chat_room.log". Bytes from 0xC0 up are kept, while 0x80
        // to 0xBF become "_".
        const bool keep = c == ' ' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                          (c >= 'a' && c <= 'z') || c >= 0xC0;
        name.push_back(keep ? ch : '_');
    }
    return name + ".log";
}

std::filesystem::path ChatLogPath(const std::filesystem::path& logsFolder, std::string_view caption) {
    return logsFolder / PathFromText(ChatLogFileName(caption));
}

bool AppendChatLog(const std::filesystem::path& logsFolder, std::string_view caption,
                   std::string_view line) {
    // AppendLine writes the line to the caption's file. Its result is the result returned here.
    return AppendLine(ChatLogPath(logsFolder, caption), text::Cp1251WhereItHolds(line));
}

}  // namespace quorix::client
