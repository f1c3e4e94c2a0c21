#pragma once
// The console log window and the log files: the connection protocol
// $server$.log and the channel, private, broadcast and SMS logs. Each entry
// is one write to its file, held open for a moment (see open_log_files.h),
// so logs can still be moved at any time.

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QTimer>

#include "server/core/open_log_files.h"
#include "server/core/server_settings.h"

namespace quorix::server {

// `name` with every byte other than space, 0-9, A-Z, a-z, "_" and the
// Cyrillic letters 0xC0-0xFF replaced by "_".
std::string FileSafeName(std::string_view name);

// `text` as it may go to a log file or a terminal: every control byte (below
// 0x20, 0x7F, and 0x98, which has no character in the code page and is a
// terminal control once converted) is shown as "\xHH", so no text from a
// client can end a line, forge another or steer the terminal. With
// `keepLineBreaks` the CR LF pairs of a several-line text stay.
std::string ShownSafely(std::string_view text, bool keepLineBreaks = false);

class ServerLog {
public:
    using WindowSink = std::function<void(const std::string& windowText)>;

    // Reads the switches and the logs folder from `settings` at every entry,
    // so LOADCONF and the Options window take effect at once.
    ServerLog(const ServerSettings& settings, std::filesystem::path programDir, WindowSink window);

    // One line to the log window (stamped or not) and, when `logserver` is
    // on, always stamped to $server$.log. Control bytes are shown escaped;
    // the line breaks of an unstamped text, or of one marked
    // `severalLines`, stay.
    void protocol(const std::string& message, bool stamp, bool severalLines = false);

    // Chat logs: names in 1251, the text as the server holds it (UTF-8). A
    // line is written in 1251 when its text can be, else in UTF-8.
    void ChannelLog(const std::string& fileSafeName, const std::string& sender,
                    const std::string& text);
    void PrivateLog(const std::string& sender, const std::string& recipient,
                    const std::string& text);
    void BroadcastLog(const std::string& sender, const std::vector<std::string>& recipientsOnline,
                      const std::string& text);
    void SmsLog(const std::string& sender, const std::string& providerName,
                const std::string& recipientName, const std::string& text);

    std::filesystem::path LogsFolder() const;
    std::filesystem::path ChannelLogFile(const std::string& fileSafeName) const;
    // Deletes every file of the logs folder; the folder stays.
    bool ClearAllLogs();

private:
    void Append(const std::string& file, const std::string& entry);
    std::string Stamped(const std::string& text);
    const std::string& FolderText() const;
    std::string FileIn(std::string_view name) const;
    std::string ChannelLogText(const std::string& fileSafeName) const;

    const ServerSettings& settings_;
    std::filesystem::path programDir_;
    WindowSink window_;
    OpenLogFiles files_;
    QTimer closeIdle_;  // gives held files back once entries stop coming
    std::set<std::string> failing_;  // reported once until they work again
    mutable bool folderCached_ = false;
    mutable std::string cachedPrefix_;
    mutable std::filesystem::path cachedFolder_;
    mutable std::string cachedFolderText_;
    std::chrono::system_clock::time_point stampSecond_;
    std::string stamp_;
};

}  // namespace quorix::server
