/*
 * Reads chat logs back. Each line is decoded from 1251 or UTF-8, and its optional time stamp is
 * parsed into a date and a time. LogLinesAround reads at most kContextBytes on each side of an
 * offset, so a line can be shown with its neighbours without loading the whole file. LogLineMoment
 * fills in whatever a stamp lacks from the file's write time.
 */
#include "client/core/chat_log_reading.h"

#include <algorithm>
#include <fstream>

#include "client/settings/file_names.h"
#include "common/text.h"
#include "common/unicode_text.h"

namespace quorix::client {

namespace {

// How far around a line LogLinesAround looks for its neighbours: enough
// for a screenful of chat lines of ordinary length.
constexpr std::int64_t kContextBytes = 16 * 1024;

// An empty field counts as not digits, so empty parts fail.
bool Digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The fields have fixed width. A day or month out of range fails QDate::isValid and yields
// nothing.
std::optional<QDate> ParseDate(std::string_view s) {  // "dd.mm.yyyy"
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return std::nullopt;
    if (!Digits(s.substr(0, 2)) || !Digits(s.substr(3, 2)) || !Digits(s.substr(6, 4))) return std::nullopt;
    auto number = [s](std::size_t at, std::size_t n) { return std::stoi(std::string(s.substr(at, n))); };
    const QDate date(number(6, 4), number(3, 2), number(0, 2));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The hour has one or two digits; minutes and seconds have exactly two. For "9:05:07" the colon is
// at 1 and the size is 1 + 6 = 7. Out-of-range values fail isValid.
std::optional<QTime> ParseTime(std::string_view s) {  // "h:nn:ss"
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || s.size() != colon + 6 || s[colon + 3] != ':')
        return std::nullopt;
    const std::string_view h = s.substr(0, colon), m = s.substr(colon + 1, 2), sec = s.substr(colon + 4, 2);
    if (!Digits(h) || !Digits(m) || !Digits(sec)) return std::nullopt;
    const QTime time(std::stoi(std::string(h)), std::stoi(std::string(m)), std::stoi(std::string(sec)));
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

}  // namespace

// The line ends are stripped first. Valid UTF-8 that 1251 could hold is still decoded as 1251,
// since such lines are written in 1251.
std::string LogLineUtf8(std::string_view bytes) {
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.remove_suffix(1);
    if (text::IsValidUtf8(bytes) && !text::CanHold1251(bytes)) return std::string(bytes);
    return text::Cp1251ToUtf8(bytes);
}

// Anything not recognised gives a stamp with length 0. The inner text selects the form: a space
// means date and time, a dot means date only, anything else means time only. Example: "[9:05:07]
// hi" has close = 8 and inner "9:05:07", so only the time is set and length is 10.
LogStamp ParseLogStamp(std::string_view line) {
    LogStamp stamp;
    if (line.size() < 2 || line[0] != '[') return stamp;
    const std::size_t close = line.find("] ");
    // The longest stamp is "[dd.mm.yyyy hh:nn:ss]".
    if (close == std::string_view::npos || close > 21) return stamp;
    const std::string_view inner = line.substr(1, close - 1);
    const std::size_t space = inner.find(' ');
    if (space != std::string_view::npos) {
        stamp.date = ParseDate(inner.substr(0, space));
        stamp.time = ParseTime(inner.substr(space + 1));
        // Both halves must parse; if either fails, the whole stamp is dropped.
        if (!stamp.date || !stamp.time) return {};
    } else if (inner.find('.') != std::string_view::npos) {
        if (!(stamp.date = ParseDate(inner))) return {};
    } else if (!(stamp.time = ParseTime(inner))) {
        return {};
    }
    stamp.length = close + 2;
    return stamp;
}

// With no stamp, the file's write time stands for the line. A time-only stamp takes its date from
// `written`; a date-only stamp gets midnight.
QDateTime LogLineMoment(const LogStamp& stamp, const QDateTime& written) {
    if (!stamp.date && !stamp.time) return written;
    return QDateTime(stamp.date.value_or(written.date()), stamp.time.value_or(QTime(0, 0)));
}

QString LogConversationName(const std::filesystem::path& file) {
    // Log file names are written in 1251, so the stem is decoded from 1251.
    const std::string name = text::Cp1251ToUtf8(TextFromPath(file.stem()));
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::vector<LogFileLine> LogLinesAround(const std::filesystem::path& file, std::int64_t offset, int before,
                                        int after) {
    std::ifstream in(file, std::ios::binary);
    if (!in || offset < 0) return {};
    // The read starts at most kContextBytes before the offset, clamped to the start of the file,
    // and covers kContextBytes after it. Example: offset 10000 gives start 0 and a buffer of 10000
    // + 16384 = 26384 bytes.
    const std::int64_t start = std::max<std::int64_t>(0, offset - kContextBytes);
    in.seekg(start);
    std::string stretch(static_cast<std::size_t>(offset - start + kContextBytes), '\0');
    in.read(stretch.data(), static_cast<std::streamsize>(stretch.size()));
    // gcount trims the buffer to the bytes actually read near the end of the file.
    stretch.resize(static_cast<std::size_t>(in.gcount()));

    // Whole lines only: a stretch that starts inside a line drops that part.
    std::vector<LogFileLine> lines;
    std::size_t at = 0;
    // At start 0 the first line is whole; otherwise reading resumes after the first newline.
    if (start > 0) {
        const std::size_t end = stretch.find('\n');
        at = end == std::string::npos ? stretch.size() : end + 1;
    }
    int target = -1;
    while (at < stretch.size()) {
        const std::size_t end = stretch.find('\n', at);
        if (end == std::string::npos) break;  // cut by the stretch, or still being written
        // Text longer than kMaxReadLogLineBytes is cut, but `at` still moves past the whole line,
        // so the offsets stay exact.
        const std::string_view bytes = std::string_view(stretch).substr(at, std::min(end - at, kMaxReadLogLineBytes));
        const std::string utf8 = LogLineUtf8(bytes);
        const std::int64_t lineOffset = start + static_cast<std::int64_t>(at);
        // The target is found only when the offset is exactly a line start; an offset inside a
        // line gives an empty result.
        if (lineOffset == offset) target = static_cast<int>(lines.size());
        lines.push_back({lineOffset, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))});
        at = end + 1;
    }
    // The result is also empty when the target line has no newline yet.
    if (target < 0) return {};
    // The range is clamped to the lines read, so fewer than `before` or `after` neighbours may
    // come back.
    const int from = std::max(0, target - before);
    const int to = std::min(static_cast<int>(lines.size()), target + after + 1);
    return {lines.begin() + from, lines.begin() + to};
}

}  // namespace quorix::client
