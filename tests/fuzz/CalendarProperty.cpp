/*
 * Checks WeekdayOf against std::chrono's calendar and DaysOfMonth for a plausible count. The input
 * is taken apart in a fixed order: three eight-byte numbers as day, month and year, then one line
 * as the month text and what is left as the year text. Impossible dates only have to give a result
 * within bounds, while real dates in a fixed window have to match chrono.
 */
#include <chrono>
#include <string>

#include "FuzzInput.h"
#include "Properties.h"
#include "log/Calendar.h"

namespace minzaro::fuzz {

namespace {

// 0 Saturday ... 6 Friday, from the standard library's calendar.
int calendarWeekday(int day, int month, int year) {
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    const unsigned sundayIsZero = std::chrono::weekday(std::chrono::sys_days(date)).c_encoding();
    // Sunday 0 becomes 1 and Saturday 6 becomes 0.
    return static_cast<int>((sundayIsZero + 1) % 7);
}

bool inRange(int day, int month, int year) {
    if (year < 2000 || year > 2051) return false;  // chrono's year holds only 16 bits
    const auto date = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                      std::chrono::day(static_cast<unsigned>(day));
    // ok() turns away dates such as 31 April, which sys_days would carry over into May.
    return date.ok() && date >= std::chrono::year(2000) / 3 / 1 &&
           date <= std::chrono::year(2051) / 2 / 28;
}

}  // namespace

void calendarMatchesTheCalendar(std::string_view bytes) {
    FuzzInput input(bytes);
    // The cast keeps the last four of the eight bytes, so negative values turn up too.
    const auto day = static_cast<std::int32_t>(input.number());
    const auto month = static_cast<std::int32_t>(input.number());
    const auto year = static_cast<std::int32_t>(input.number());
    const std::int32_t weekday = WeekdayOf(day, month, year);
    const bool plausible = day >= -1000 && day <= 1000 && month >= -1000 && month <= 1000 &&
                           year >= -100000 && year <= 100000;
    if (plausible)
        require(weekday > -7 && weekday < 7, "WeekdayOf gave " + std::to_string(weekday));
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12) {
        // A year of 24 is tried as 24, which inRange drops, and as 2024.
        for (const int fullYear : {year, year >= 0 && year < 100 ? 2000 + year : year}) {
            if (!inRange(day, month, fullYear)) continue;
            const int shortYear = fullYear % 100;
            const std::string date =
                std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(fullYear);
            require(WeekdayOf(day, month, fullYear) == calendarWeekday(day, month, fullYear),
                    "WeekdayOf " + date);
            require(WeekdayOf(day, month, shortYear) == calendarWeekday(day, month, fullYear),
                    "WeekdayOf with a two-digit year, " + date);
        }
    }

    const std::string_view monthText = input.line();
    const std::string_view yearText = input.rest();
    const std::uint8_t days = DaysOfMonth(monthText, yearText);
    // The 1 is let through beside the real month lengths, as the texts may name no month at all.
    require(days == 1 || days == 28 || days == 29 || days == 30 || days == 31,
            "DaysOfMonth gave " + std::to_string(days));
}

}  // namespace minzaro::fuzz
