#pragma once
// Dates as both programs show and store them. A date-time value is a day
// count since 30 December 1899 with the time of day as fraction.

#include <chrono>
#include <string>

namespace quorix::datetime {

using DateTime = double;

DateTime Now();  // local time
DateTime FromTimePoint(std::chrono::system_clock::time_point tp);  // local time
std::chrono::system_clock::time_point ToTimePoint(DateTime value);  // value in local time
DateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0);

// "dd.mm.yyyy h:nn:ss"; the time part is left out at exactly midnight.
// This is the server's date-time text, its log time stamp and its short
// date + long time format.
std::string FormatDateTime(DateTime value);
std::string FormatDate(DateTime value);   // "dd.mm.yyyy"
std::string FormatTime(DateTime value);   // "h:nn:ss" (long time format)

// The elapsed time "D:hh:mm:ss"-style text of an uptime: whole days, ":",
// then the time of day of the fraction in the long time format.
std::string FormatUptime(DateTime elapsed);

// Decimal number text of a date-time value (days and fraction), as sent in
// channel details.
std::string FormatDayNumber(DateTime value);

}  // namespace quorix::datetime
