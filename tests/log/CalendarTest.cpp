/*
 * Checks WeekdayOf against the weekdays std::chrono computes, day by day inside one range of
 * dates, and against fixed results outside it. DaysOfMonth takes its month and year as text and is
 * checked from a table. Both also get input that is no date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "log/Calendar.h"

namespace minzaro::test {
namespace {

// Saturday 0, Sunday 1, Monday 2 ... Friday 6, from the real calendar.
int calendarWeekday(std::chrono::sys_days day) {
    // c_encoding counts Sunday as 0 and Saturday as 6, so adding one makes Saturday 7, which the
    // remainder turns into 0.
    return static_cast<int>((std::chrono::weekday{day}.c_encoding() + 1) % 7);
}

TEST(Calendar, the_weekday_follows_the_calendar_from_march_2000_to_february_2051) {
    using namespace std::chrono;
    int checked = 0;
    for (sys_days d = sys_days{year{2000} / March / 1}; d <= sys_days{year{2051} / February / 28};
         d += days{1}) {
        const year_month_day ymd{d};
        const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const int mm = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int yyyy = static_cast<int>(ymd.year());
        const int expected = calendarWeekday(d);
        ASSERT_EQ(WeekdayOf(dd, mm, yyyy), expected) << dd << "." << mm << "." << yyyy;
        ASSERT_EQ(WeekdayOf(dd, mm, yyyy % 100), expected) << dd << "." << mm << "." << yyyy % 100;
        ++checked;
    }
    // 51 years of 365 days and the 12 leap days from 2004 to 2048.
    EXPECT_EQ(checked, 18627);
}

TEST(Calendar, the_weekday_keeps_its_rounded_century_outside_that_range) {
    struct Case {
        int day, month, year, weekday;
    };
    // Do not fill these in from calendarWeekday: 1 January 2000 was a Saturday, 0 there, but its
    // row expects 6.
    const Case cases[] = {
        {14, 12, 2025, 1}, {14, 12, 25, 1},   {1, 1, 2025, 4},   {24, 12, 2024, 3},
        {29, 2, 2024, 5},  {1, 3, 2024, 6},   {31, 1, 2026, 0},  {1, 3, 2000, 4},
        {28, 2, 2051, 3},  {1, 3, 2050, 3},   {31, 12, 2050, 0}, {1, 1, 2000, 6},
        {29, 2, 2000, 2},  {31, 12, 1999, 5}, {1, 3, 2051, 2},   {1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeekdayOf(c.day, c.month, c.year), c.weekday)
            << c.day << "." << c.month << "." << c.year;
    }
}

TEST(Calendar, the_weekday_takes_any_numbers_a_hand_edited_log_holds) {
    for (const int n : {0, -1, 2147483647, -2147483647 - 1}) {
        // A C++ remainder keeps its dividend's sign, so results down to -6 pass.
        const int w = WeekdayOf(n, n, n);
        EXPECT_GT(w, -7);
        EXPECT_LT(w, 7);
    }
}

TEST(Calendar, days_of_month_count_leap_years_and_give_one_for_no_month) {
    struct Case {
        const char* month;
        const char* year;
        int days;
    };
    // Text after the number is ignored, and a month outside 1 to 12 has one day, which keeps a
    // divisor above zero.
    const Case cases[] = {
        {"2", "2024", 29}, {"02", "2100", 29}, {"2", "00", 29},     {"2", "2025", 28},
        {"2", "25", 28},   {"4", "2024", 30},  {"04", "1999", 30},  {"11", "", 30},
        {"1", "2025", 31}, {"12", "2025", 31}, {"13", "2025", 1},   {"0", "2025", 1},
        {"", "2025", 1},   {"x", "2025", 1},   {" 7x", "2025", 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DaysOfMonth(c.month, c.year), c.days)
            << '"' << c.month << "\" \"" << c.year << '"';
    }
}

}  // namespace
}  // namespace minzaro::test
