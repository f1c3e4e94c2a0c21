#include "server/core/server_log.h"

#include <QCoreApplication>

#include <algorithm>
#include <system_error>

#include "common/date_time.h"
#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::server {

namespace fs = std::filesystem;

namespace {

const std::string kRule(80, '-');

bool IsFileSafe(unsigned char c) {
    return c == ' ' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || c >= 0xC0;
}

// Header line, empty line, text, rule and a closing empty line.
std::string Block(const std::string& header, const std::string& text) {
    return header + "\r\n\r\n" + text + "\r\n" + kRule + "\r\n";
}

}  // namespace

std::string ShownSafely(std::string_view text, bool keepLineBreaks) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto isControl = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == 0x98;
    };
    std::string shown;
    shown.reserve(text.size());
    // Runs of plain bytes go in one piece: most texts have no control byte.
    for (std::size_t i = 0; i < text.size();) {
        const auto plainEnd = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), isControl);
        const std::size_t end = static_cast<std::size_t>(plainEnd - text.begin());
        shown.append(text, i, end - i);
        if (end == text.size()) break;
        const auto c = static_cast<unsigned char>(text[end]);
        if (keepLineBreaks && c == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            shown += "\r\n";
            i = end + 2;
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
            i = end + 1;
        }
    }
    return shown;
}

std::string FileSafeName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        if (!IsFileSafe(static_cast<unsigned char>(c))) c = '_';
    }
    return safe;
}

ServerLog::ServerLog(const ServerSettings& settings, fs::path programDir, WindowSink window)
    : settings_(settings), programDir_(std::move(programDir)), window_(std::move(window)) {
    closeIdle_.setSingleShot(true);
    closeIdle_.setInterval(OpenLogFiles::kKeepOpenFor);
    QObject::connect(&closeIdle_, &QTimer::timeout, [this] { files_.CloseAll(); });
}

// Resolving the folder is path arithmetic; it runs for every entry, so the
// result is kept until the setting changes, with its text ending in a
// separator: a file's path is then one concatenation.
fs::path ServerLog::LogsFolder() const {
    FolderText();
    return cachedFolder_;
}

const std::string& ServerLog::FolderText() const {
    if (!folderCached_ || cachedPrefix_ != settings_.dirs.logs) {
        cachedPrefix_ = settings_.dirs.logs;
        cachedFolder_ = settings_.LogsFolder(programDir_);
        cachedFolderText_ = (cachedFolder_ / "").native();
        folderCached_ = true;
    }
    return cachedFolderText_;
}

std::string ServerLog::FileIn(std::string_view name) const { return FolderText() + std::string(name); }

fs::path ServerLog::ChannelLogFile(const std::string& fileSafeName) const {
    return fs::path(ChannelLogText(fileSafeName));
}

std::string ServerLog::ChannelLogText(const std::string& fileSafeName) const {
    // Passing the name through again keeps a raw channel name inside the folder.
    return FileIn(FileSafeName(fileSafeName) + ".log");
}

// A chat line joins 1251 names and a text held in UTF-8. It stays 1251, as
// every line before it, when its text holds only what 1251 can; otherwise the
// whole line is UTF-8, so no character a Unicode user wrote is lost. A line
// of a 1251 log that is valid UTF-8 with characters 1251 lacks is such a line.
namespace {
std::string LineOf(std::string_view names, std::string_view text) {
    if (text::CanHold1251(text)) return std::string(names) + text::Utf8ToCp1251(text);
    return text::Cp1251ToUtf8(names) + std::string(text);
}
}  // namespace

// Entries come in bursts within one second: its text is made once.
std::string ServerLog::Stamped(const std::string& text) {
    const auto second = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    if (second != stampSecond_ || stamp_.empty()) {
        stampSecond_ = second;
        stamp_ = "[" + datetime::FormatDateTime(datetime::FromTimePoint(second)) + "] ";
    }
    return stamp_ + text;
}

void ServerLog::protocol(const std::string& rawMessage, bool stamp, bool severalLines) {
    const std::string message = ShownSafely(rawMessage, !stamp || severalLines);
    const std::string line = Stamped(message);
    if (window_) window_(stamp ? line : message);
    if (settings_.logserver) Append(FileIn("$server$.log"), line);
}

void ServerLog::ChannelLog(const std::string& fileSafeName, const std::string& sender,
                           const std::string& text) {
    if (!settings_.logchannels) return;
    Append(ChannelLogText(fileSafeName), Stamped(ShownSafely(LineOf(sender + "> ", text))));
}

void ServerLog::PrivateLog(const std::string& sender, const std::string& recipient,
                           const std::string& text) {
    if (!settings_.logprivates) return;
    const std::string from = FileSafeName(sender);
    const std::string to = FileSafeName(recipient);
    // A conversation stays in the file of whoever wrote first. A file held
    // open exists, so the look on disk is needed only for a pair not written
    // to lately.
    const std::string answerFile = FileIn(to + "-" + from + ".log");
    const std::string ownFile = FileIn(from + "-" + to + ".log");
    std::error_code ec;
    const bool answering =
        files_.IsOpen(answerFile) || (!files_.IsOpen(ownFile) && fs::exists(answerFile, ec));
    Append(answering ? answerFile : ownFile, Stamped(ShownSafely(LineOf(sender + "> ", text))));
}

void ServerLog::BroadcastLog(const std::string& sender,
                             const std::vector<std::string>& recipientsOnline,
                             const std::string& text) {
    if (!settings_.logbroadcast) return;
    std::string recipients;
    for (const std::string& nick : recipientsOnline) {
        if (!recipients.empty()) recipients += ", ";
        recipients += "\"" + nick + "\"";
    }
    Append(FileIn("(broadcast)_" + FileSafeName(sender) + ".log"),
           Block(Stamped("> " + ShownSafely(recipients)), ShownSafely(LineOf({}, text))));
}

void ServerLog::SmsLog(const std::string& sender, const std::string& providerName,
                       const std::string& recipientName, const std::string& text) {
    if (!settings_.logsms) return;
    Append(FileIn("(sms)_" + FileSafeName(sender) + ".log"),
           Block(Stamped(ShownSafely(" (" + providerName + ") #" + recipientName + " ")),
                 ShownSafely(LineOf({}, text))));
}

bool ServerLog::ClearAllLogs() {
    files_.CloseAll();
    std::error_code ec;
    if (!fs::exists(LogsFolder(), ec)) return true;
    bool cleared = true;
    for (fs::directory_iterator it(LogsFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        if (!it->is_directory(removeError)) cleared &= fs::remove(it->path(), removeError);
    }
    return cleared && !ec;
}

// A log that cannot be written must not cost the event it records (a message
// still has to be delivered), so the failure is shown once and work goes on.
void ServerLog::Append(const std::string& file, const std::string& entry) {
    // The folder is made only when an entry cannot be written, not per entry.
    bool written = files_.Append(file, entry);
    if (!written) {
        std::error_code ec;
        fs::create_directories(fs::path(file).parent_path(), ec);
        written = files_.Append(file, entry);
    }
    if (written) {
        // Without an event loop (a one-off command) nothing is held past the hold anyway.
        if (!closeIdle_.isActive() && QCoreApplication::instance()) closeIdle_.start();
        if (!failing_.empty()) failing_.erase(file);
        return;
    }
    if (failing_.insert(file).second && window_) {
        window_(Stamped("Cannot write log file " + file));
    }
}

}  // namespace quorix::server
