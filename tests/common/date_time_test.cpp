/*
 * Tests the day-number DateTime: whole days counted from 30.12.1899, plus the fraction of a day
 * for the time. The cases cover encoding; text as dd.mm.yyyy with an unpadded hour, and the date
 * alone at exact midnight; rounding to the nearest second; uptime text; day numbers written so
 * they read back exactly; and conversion to and from system_clock under a fixed time zone. The
 * time-zone test changes TZ for the whole process and puts it back at the end.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace quorix::datetime {
namespace {

// One second as a fraction of a day.
constexpr double kSecond = 1.0 / 86400;

TEST(DateTime, DayNumbers) {
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDateTime(2000, 1, 1), 36526);
    // Noon adds half a day to the date's whole number.
    EXPECT_EQ(EncodeDateTime(2026, 12, 13, 12), 46369.5);
}

struct TextCase { const char* name; DateTime value; const char* text; };
// gtest prints a parameter with this, so a failing case shows its name.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DateTimeText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DateTimeText, Formats) {
    EXPECT_EQ(FormatDateTime(GetParam().value), GetParam().text);
}

// Midnight prints only the date. RoundsUpToMidnight sits 0.4 s before midnight and rounds onto it,
// so it prints no time either. 8:00:59.6 rounds up to 8:01:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateTimeText,
    ::testing::Values(
        TextCase{"Morning", EncodeDateTime(2026, 12, 13, 5, 22, 10), "13.12.2026 5:22:10"},
        TextCase{"Evening", EncodeDateTime(2026, 1, 2, 23, 5, 9), "02.01.2026 23:05:09"},
        TextCase{"Midnight", EncodeDateTime(2026, 12, 13), "13.12.2026"},
        TextCase{"OneSecondPast", EncodeDateTime(2026, 12, 13, 0, 0, 1), "13.12.2026 0:00:01"},
        TextCase{"RoundsUpToMidnight", EncodeDateTime(2026, 12, 13) - 0.4 * kSecond, "13.12.2026"},
        TextCase{"RoundsToNearest", EncodeDateTime(2026, 12, 13, 8, 0, 59) + 0.6 * kSecond,
                 "13.12.2026 8:01:00"},
        TextCase{"LeapDay", EncodeDateTime(2024, 2, 29, 12), "29.02.2024 12:00:00"},
        TextCase{"DayZero", 0.0, "30.12.1899"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTime, DateAndTimeParts) {
    const DateTime value = EncodeDateTime(2006, 1, 16, 9, 3, 7);
    EXPECT_EQ(FormatDate(value), "16.01.2006");
    EXPECT_EQ(FormatTime(value), "9:03:07");
    EXPECT_EQ(FormatTime(EncodeDateTime(2006, 1, 16)), "0:00:00");
}

TEST(DateTime, Uptime) {
    // Uptime text is days:h:mm:ss; 3723 s is 1 h 2 min 3 s, so "0:1:02:03".
    EXPECT_EQ(FormatUptime(3723 * kSecond), "0:1:02:03");
    EXPECT_EQ(FormatUptime(2 + 5 * kSecond), "2:0:00:05");
    // 2026 has no 29 February, so 27 Feb 9:59:59 to 1 Mar 10:00 is two days and one second.
    EXPECT_EQ(FormatUptime(EncodeDateTime(2026, 3, 1, 10) - EncodeDateTime(2026, 2, 27, 9, 59, 59)),
              "2:0:00:01");
    EXPECT_EQ(FormatUptime(0), "0:0:00:00");
    EXPECT_EQ(FormatUptime(-1), "0:0:00:00");  // clock set back
}

TEST(DateTime, DayNumberTextReadsBackExactly) {
    EXPECT_EQ(FormatDayNumber(46004.5), "46004.5");
    EXPECT_EQ(FormatDayNumber(46004), "46004");
    EXPECT_EQ(FormatDayNumber(0.25), "0.25");
    for (DateTime value : {EncodeDateTime(2026, 12, 13, 5, 22, 10), 1.0 / 3, 1e-7}) {
        const std::string text = FormatDayNumber(value);
        // Digits and a point only: no exponent, even for 1e-7.
        EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
    }
}

TEST(DateTime, LocalTimeConversions) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "EET-2", 1);  // fixed UTC+2, no daylight saving
    ::tzset();
    // Epoch 0 is midnight UTC, which is 02:00 at UTC+2.
    EXPECT_EQ(FromTimePoint(std::chrono::system_clock::from_time_t(0)), EncodeDateTime(1970, 1, 1, 2));
    const DateTime value = EncodeDateTime(2026, 7, 1, 14, 30, 15);
    EXPECT_EQ(FormatDateTime(FromTimePoint(ToTimePoint(value))), "01.07.2026 14:30:15");
    EXPECT_EQ(std::chrono::system_clock::to_time_t(ToTimePoint(value)), 1782909015);
    // Restores TZ exactly, unsetting it when it was unset before.
    if (old) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace quorix::datetime
