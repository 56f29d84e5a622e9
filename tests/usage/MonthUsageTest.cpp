#include <gtest/gtest.h>

#include "fakes/Rig.h"
#include "usage/DailyUsage.h"
#include "usage/UsageTexts.h"

namespace minzaro::test {

TEST(DailyBudget, shares_what_is_left_over_the_days_left_today_included) {
    struct Case {
        const char* date;
        long double usedMinutes;
        const char* expected;
    };
    // A limit of 31 hours: 1860 minutes.
    const Case cases[] = {
        {"01.12.2026", 0, "Tagesbudget: 1:00 h"},     // the whole month ahead
        {"31.12.2026", 1800, "Tagesbudget: 1:00 h"},  // the last day: one day left
        {"31.12.2026", 1860, "Tagesbudget: 0:00 h"},  // used up
        {"31.12.2026", 2000, "Tagesbudget: 0:00 h"},  // beyond: nothing, not less
        {"28.02.2027", 1800, "Tagesbudget: 1:00 h"},  // a short month's last day
        {"29.02.2028", 1740, "Tagesbudget: 2:00 h"},  // a leap day is the month's last
        {"28.02.2028", 1740, "Tagesbudget: 1:00 h"},  // ... and the 28th has two days left
        {"16.12.2026", 1860 - 16 * 45, "Tagesbudget: 0:45 h"},
    };
    for (const Case& c : cases) {
        MonthStand stand;
        dayOfMonth(c.date, stand.day, stand.daysInMonth);
        stand.time = {true, c.usedMinutes, 1860};
        EXPECT_EQ(dailyBudgetText(stand), c.expected) << c.date << " " << double(c.usedMinutes);
    }
}

TEST(DailyBudget, names_each_limit_that_is_on_and_nothing_without_one) {
    Rig rig;
    rig.state.dateText = "28.12.2026";  // four days left, today included
    rig.form.logLines.assign({"01.12.2026   08:00:00   09:00:00   01:00 3.00 MByte"});
    EXPECT_EQ(dailyBudgetText(rig.program), "");

    rig.limits.traffic.on = true;
    rig.program.trafficLimitDialog.limit().value = 5;
    EXPECT_EQ(dailyBudgetText(rig.program), "Tagesbudget: 512.00 KByte");
    rig.limits.time.on = true;
    rig.program.timeLimitDialog.limit().value = 2;
    EXPECT_EQ(dailyBudgetText(rig.program), "Tagesbudget: 0:15 h, 512.00 KByte");
}

// At the average per day so far, including today as a whole day, as the estimate does.
TEST(LimitForecast, names_the_day_the_pace_reaches_a_limit_before_the_end) {
    struct Case {
        const char* date;
        int billingDay;
        long double used;  // of a limit of 600
        const char* expected;
    };
    const Case cases[] = {
        {"11.12.2026", 0, 360, "Limit voraussichtlich erreicht am 19.12."},  // 18.3 days
        {"11.12.2026", 0, 599, "Limit voraussichtlich erreicht am 12.12."},  // never today
        {"10.12.2026", 0, 194, "Limit voraussichtlich erreicht am 31.12."},  // 30.9 days
        {"10.12.2026", 0, 190, ""},  // 31.6 days: after the month's end
        {"11.12.2026", 0, 600, ""},  // reached already: the limit watch has said so
        {"11.12.2026", 0, 0, ""},    // nothing used, no pace
        // The billing period from the 15th runs into the next year.
        {"20.12.2026", 15, 180, "Limit voraussichtlich erreicht am 03.01."},
    };
    for (const Case& c : cases) {
        MonthStand stand;
        stand.period = billingPeriodOf(c.date, c.billingDay);
        dayOfMonth(c.date, stand.day, stand.daysInMonth, c.billingDay);
        stand.today = calendarDateOf(c.date);
        stand.time = {true, c.used, 600};
        EXPECT_EQ(limitDateText(stand.time, stand), c.expected) << c.date << " " << double(c.used);
        stand.time.on = false;
        EXPECT_EQ(limitDateText(stand.time, stand), "") << "a limit that is off";
    }
}

TEST(DailyUsage, sums_each_day_of_the_month_from_the_log) {
    const std::vector<std::string> log = {
        "01.12.2026   08:00:00   09:30:00   01:30 1.50 MByte",
        "01.12.2026   22:00:00   22:10:00   00:10 512.00 KByte",
        "03.12.26   10:00:00   10:45:00   00:45 1.00 GByte",    // a two-digit year
        "03.12.2026   12:00:00   12:05:00   00:05",             // no traffic yet
        "30.11.2026   08:00:00   09:00:00   01:00 9.00 MByte",  // last month: no day of this one
        "kein Eintrag",
    };
    const std::vector<DayUsage> days = dailyUsage(log, "17.12.2026");
    ASSERT_EQ(days.size(), 31U);
    EXPECT_EQ(days[0].day, 1);
    EXPECT_EQ(days[0].minutes, 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(days[0].bytes), 1.5 * 1048576 + 512 * 1024);
    EXPECT_EQ(days[1].minutes, 0);
    EXPECT_EQ(days[2].minutes, 50);
    EXPECT_DOUBLE_EQ(static_cast<double>(days[2].bytes), 1073741824.0);
    EXPECT_EQ(days[30].day, 31);
    std::int64_t total = 0;
    for (const DayUsage& day : days)
        total += day.minutes;
    EXPECT_EQ(total, 150);
}

TEST(DailyUsage, has_the_days_of_a_short_month) {
    EXPECT_EQ(dailyUsage({}, "10.02.2027").size(), 28U);
    EXPECT_EQ(dailyUsage({}, "10.02.2028").size(), 29U);
}

}  // namespace minzaro::test
