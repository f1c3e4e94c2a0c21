#pragma once
// Reading chat logs back: what a logged line says and when it was said.
// A log line is UTF-8 when its bytes are valid UTF-8 holding characters
// 1251 lacks (the client writes such lines whole in UTF-8), otherwise it is
// Windows-1251 as logs always were.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

// Longer logged lines are read up to this many bytes: a line in a log is
// a chat line, and anything far longer is not worth holding whole.
inline constexpr std::size_t kMaxReadLogLineBytes = 4096;

// The line's text as UTF-8, without the line end.
std::string LogLineUtf8(std::string_view bytes);

// The stamp a logged line starts with: "[dd.mm.yyyy h:nn:ss] ", or with
// only the date or only the time, as the options had it.
struct LogStamp {
    std::optional<QDate> date;
    std::optional<QTime> time;
    std::size_t length = 0;  // bytes of the stamp with its trailing space; 0 when none
};
LogStamp ParseLogStamp(std::string_view line);

// When a logged line was said: its stamp, with the date (or the whole
// moment, when the stamp has none) taken from `written`, when the file was
// last written.
QDateTime LogLineMoment(const LogStamp& stamp, const QDateTime& written);

// The conversation a log file belongs to, as shown: its name without ".log".
QString LogConversationName(const std::filesystem::path& file);

// A line of a log file and where it starts.
struct LogFileLine {
    std::int64_t offset = 0;
    QString text;
};

// The whole lines of `file` around the one starting at `offset`: up to
// `before` lines before it, the line itself and up to `after` lines after,
// reading no more than a bounded stretch of the file. Empty when the file
// cannot be read.
std::vector<LogFileLine> LogLinesAround(const std::filesystem::path& file, std::int64_t offset, int before,
                                        int after);

}  // namespace quorix::client
