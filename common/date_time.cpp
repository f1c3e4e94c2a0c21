/*
 * Converts the day-number values of date_time.h to and from calendar dates, clock time points and
 * display text. Text conversions round a value to whole seconds since day 0, then split that count
 * with a floor division into a day and a second of that day, so times before day 0 still get a
 * second in 0..86399. Dates go through a Gregorian day count since 1 January 1970, shifted by
 * kUnixEpochDay; local time enters only through localtime_r and mktime.
 */
#include "common/date_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace quorix::datetime {
namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kUnixEpochDay = 25569;  // 1 January 1970 as a day number
constexpr double kLargestDay = 1e7;         // beyond any date the programs show

struct Civil { int year, month, day; };

// Day count since 1 January 1970 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from 1 March so the leap day ends its year, which puts January and
    // February in the year before. 146097 is the number of days in 400 Gregorian years, and 719468
    // shifts the count so that (1970, 1, 1) gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil: 0 gives 1970-01-01 and -1 gives 1969-12-31.
Civil CivilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2)),
            static_cast<int>(m), static_cast<int>(d)};
}

// Rounds toward negative infinity: FloorDiv(-1, 86400) is -1, where -1 / 86400 is 0.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The value in whole seconds since day 0, rounded to the nearest second,
// so that a time built from whole seconds always prints as itself.
long long WholeSeconds(DateTime value) {
    // Non-finite and out-of-range values become 0, which formats as day 0, and the product below
    // cannot overflow.
    if (!std::isfinite(value) || std::fabs(value) > kLargestDay) return 0;
    return std::llround(value * kSecondsPerDay);
}

std::string TwoDigits(int n) {
    // Only the last two digits show; callers pass days, months, minutes and seconds, all below
    // 100.
    return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// "h:nn:ss" of a second within a day.
std::string TimeOfDay(long long secondOfDay) {
    const int s = static_cast<int>(secondOfDay);
    // Hours are not padded, so 3661 gives "1:01:01".
    return std::to_string(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
}

std::string DateText(long long day) {
    const Civil c = CivilFromDays(day - kUnixEpochDay);
    std::string year = std::to_string(c.year);
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return TwoDigits(c.day) + "." + TwoDigits(c.month) + "." + year;
}

}  // namespace

DateTime Now() { return FromTimePoint(std::chrono::system_clock::now()); }

DateTime FromTimePoint(std::chrono::system_clock::time_point tp) {
    // The sub-second part is split off because localtime_r takes whole seconds, then added back as
    // a fraction of a day. A failed conversion gives day 0.
    const auto whole = std::chrono::floor<std::chrono::seconds>(tp);
    const double fraction = std::chrono::duration<double>(tp - whole).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(whole);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return 0;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec) +
           fraction / kSecondsPerDay;
}

std::chrono::system_clock::time_point ToTimePoint(DateTime value) {
    const long long total = WholeSeconds(value);
    // Sub-second parts are lost because WholeSeconds rounds to the nearest second; mktime then
    // reads the fields as local time.
    const long long second = total - FloorDiv(total, kSecondsPerDay) * kSecondsPerDay;
    const Civil c = CivilFromDays(FloorDiv(total, kSecondsPerDay) - kUnixEpochDay);
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = static_cast<int>(second / 3600);
    local.tm_min = static_cast<int>(second / 60 % 60);
    local.tm_sec = static_cast<int>(second % 60);
    local.tm_isdst = -1;  // let the zone rules decide
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month),
                                         static_cast<unsigned>(day)) + kUnixEpochDay;
    return static_cast<double>(days) +
           static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
}

std::string FormatDateTime(DateTime value) {
    const long long total = WholeSeconds(value);
    const long long day = FloorDiv(total, kSecondsPerDay);
    const long long second = total - day * kSecondsPerDay;
    // For example, 25569.5 rounds to 2209204800 seconds, which is day 25569 and second 43200,
    // printing "01.01.1970 12:00:00"; 25569.0 prints "01.01.1970".
    if (second == 0) return DateText(day);  // midnight: date only
    return DateText(day) + " " + TimeOfDay(second);
}

std::string FormatDate(DateTime value) {
    return DateText(FloorDiv(WholeSeconds(value), kSecondsPerDay));
}

std::string FormatTime(DateTime value) {
    const long long total = WholeSeconds(value);
    return TimeOfDay(total - FloorDiv(total, kSecondsPerDay) * kSecondsPerDay);
}

std::string FormatUptime(DateTime elapsed) {
    // Once clamped the total is non-negative, so plain / and % are enough here; 1.5 days gives
    // "1:12:00:00".
    const long long total = std::max(0LL, WholeSeconds(elapsed));  // a clock set back
    return std::to_string(total / kSecondsPerDay) + ":" + TimeOfDay(total % kSecondsPerDay);
}

std::string FormatDayNumber(DateTime value) {
    if (!std::isfinite(value)) return "0";
    // Fixed form with no precision may need every integer digit of a double, up to 309 for the
    // largest, so the buffer is sized for that. Unlike the formatters above, this one applies no
    // range limit.
    char buffer[400];
    // Shortest digits that read back as the same value, never in exponent form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace quorix::datetime
