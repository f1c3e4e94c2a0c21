/*
 * Reads the server's "d.m.yyyy h:n:s" texts with a small digit reader and checks their fields,
 * then builds the clock, weekday, idle-time and day-number texts the client shows; no function
 * here keeps state.
 */
#include "client/core/server_time.h"

#include <cmath>
#include <cstdio>
#include <charconv>

namespace quorix::client {

namespace {

// Takes up to maxDigits digits from i on and leaves i just after them; false only when no digit is
// there, so "1.2.2024" parses as well as "01.02.2024".
bool ReadNumber(std::string_view text, std::size_t& i, int maxDigits, int& out) {
    int digits = 0;
    out = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < maxDigits) {
        out = out * 10 + (text[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

bool Expect(std::string_view text, std::size_t& i, char c) {
    if (i >= text.size() || text[i] != c) return false;
    ++i;
    return true;
}

}  // namespace

std::optional<ServerDateTime> ParseServerDateTime(std::string_view text) {
    ServerDateTime t;
    std::size_t i = 0;
    if (!ReadNumber(text, i, 2, t.day) || !Expect(text, i, '.') || !ReadNumber(text, i, 2, t.month) ||
        !Expect(text, i, '.') || !ReadNumber(text, i, 4, t.year))
        return std::nullopt;
    // The time part is read only when text follows the date; without it hour, minute and second
    // stay 0, which is midnight.
    if (i < text.size()) {
        if (!Expect(text, i, ' ') || !ReadNumber(text, i, 2, t.hour) || !Expect(text, i, ':') ||
            !ReadNumber(text, i, 2, t.minute) || !Expect(text, i, ':') ||
            !ReadNumber(text, i, 2, t.second))
            return std::nullopt;
    }
    // Day is checked against 31 whatever the month, and the year is not range-checked.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59)
        return std::nullopt;
    return t;
}

datetime::DateTime ToDateTime(const ServerDateTime& t) {
    return datetime::EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string FormatServerClock(const ServerDateTime& t) {
    static const char* kDays[] = {"Saturday", "Sunday",   "Monday", "Tuesday",
                                  "Wednesday", "Thursday", "Friday"};
    // Day 0 of the day count (30 Dec 1899) was a Saturday.
    const long long day = static_cast<long long>(
        std::floor(datetime::EncodeDateTime(t.year, t.month, t.day)));
    // Adding 7 keeps the index in 0..6 for days before day 0, where % gives a negative remainder;
    // 31.12.1899 is day 1, so Sunday.
    const char* weekday = kDays[((day % 7) + 7) % 7];
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d  %02d.%02d.%04d, %s", t.hour, t.minute,
                  t.second, t.day, t.month, t.year, weekday);
    return buffer;
}

std::string FormatIdleTime(datetime::DateTime elapsed) {
    if (elapsed < 0) elapsed = 0;
    // Elapsed is in days: 1.5 rounds to 129600 seconds, that is 1 day and 43200 seconds, shown as
    // "1:12:00:00".
    long long seconds = std::llround(elapsed * 86400.0);
    const long long days = seconds / 86400;
    seconds %= 86400;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld:%02lld", days, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return buffer;
}

std::optional<datetime::DateTime> ParseDayNumber(std::string_view text) {
    std::string normal(text);
    // Only the first character that is neither a digit nor a minus becomes '.', so "45123,75"
    // reads as 45123.75; text after the parsed number is not checked.
    for (char& c : normal)
        if (!(c >= '0' && c <= '9') && c != '-') {
            c = '.';
            break;
        }
    if (normal.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error != std::errc() || end == normal.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace quorix::client
