#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log/BillingPeriod.h"

namespace minzaro {

struct DayUsage {
    int day = 0;
    std::int64_t minutes = 0;
    long double bytes = 0;
};

// The month of the date text day by day, from the 1st to its last day: the time
// and traffic of the log lines dated in that month. Lines of other months and
// lines without a date count in none of the days.
[[nodiscard]] std::vector<DayUsage> dailyUsage(const std::vector<std::string>& lines,
                                               const std::string& dateText);

// The days the "Statistik" window shows, with the time and traffic of each.
struct PeriodDays {
    CalendarDate first;            // the first day shown
    std::vector<DayUsage> perDay;  // day is the day of the month of each shown day
    std::vector<CalendarDate> dates;
    int today = 1;  // how many of the days have passed, today included
    bool past = false;
    std::int64_t minutes = 0;  // of the lines that lie in the days shown
    long double bytes = 0;
};

// back 0: the lines the limit watch counts. With a billing day that is the current
// billing period; without one the whole log, from its first dated line (or the
// month's 1st, if earlier) to the month's end. back 1, 2, ...: the periods before,
// or without a billing day the calendar months before, each whole.
[[nodiscard]] PeriodDays periodDays(const std::vector<std::string>& lines,
                                    const std::string& dateText, int billingDay, int back);

// How many choices the log holds: the current one and those before it back to the
// one of its oldest dated line.
[[nodiscard]] int periodsHeld(const std::vector<std::string>& lines, const std::string& dateText,
                              int billingDay);

}  // namespace minzaro
