/*
 * Checks how a billing period is worked out from a date text and a billing day, which log lines
 * fall into it, and how earlier periods and the stored day are read. A period runs from the
 * billing day to the day before the next one, and in a shorter month the last day takes its place.
 * Without a usable day or date the period is off and leaves no line out.
 */
#include <gtest/gtest.h>

#include "log/BillingPeriod.h"

namespace minzaro::test {

TEST(BillingPeriod, runs_from_the_billing_day_to_the_day_before_the_next) {
    const struct {
        const char* today;
        int billingDay;
        const char* first;
        const char* last;
        int day;
        int days;
    } cases[] = {
        {"20.12.2026", 15, "15.12.2026", "14.01.2027", 6, 31},
        {"15.12.2026", 15, "15.12.2026", "14.01.2027", 1, 31},
        {"14.12.2026", 15, "15.11.2026", "14.12.2026", 30, 30},
        {"03.01.2027", 15, "15.12.2026", "14.01.2027", 20, 31},  // over the new year
        {"01.12.2026", 1, "01.12.2026", "31.12.2026", 1, 31},
        // A day the month lacks is its last: the 31st is the 28th in February...
        {"28.02.2027", 31, "28.02.2027", "30.03.2027", 1, 31},
        {"27.02.2027", 31, "31.01.2027", "27.02.2027", 28, 28},
        // ... and the 29th in a leap year's.
        {"01.03.2028", 30, "29.02.2028", "29.03.2028", 2, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " day " + std::to_string(c.billingDay));
        const BillingPeriod period = billingPeriodOf(c.today, c.billingDay);
        ASSERT_TRUE(period.on());
        EXPECT_EQ(period.identity(), c.first);
        EXPECT_EQ(period.lastDayText(), c.last);
        EXPECT_EQ(period.day, c.day);
        EXPECT_EQ(period.days, c.days);
    }
}

// When off, day and days come from the calendar month, 11 of 31 for 11.12.2026. A line that is no
// entry is held too, whereas a period that is on refuses it.
TEST(BillingPeriod, off_counts_every_line_over_the_days_of_the_month) {
    for (const int day : {0, 32, -1}) {
        const BillingPeriod period = billingPeriodOf("11.12.2026", day);
        EXPECT_FALSE(period.on());
        EXPECT_EQ(period.day, 11);
        EXPECT_EQ(period.days, 31);
        EXPECT_TRUE(period.holds("30.11.2026   08:00:00   09:00:00   01:00 1.00 MByte"));
        EXPECT_TRUE(period.holds("kein Eintrag"));
    }
    EXPECT_FALSE(billingPeriodOf("kein Datum", 15).on());
}

// The date in the first column decides, whatever the end time says. The period runs from
// 15.12.2026 to 14.01.2027, both included.
TEST(BillingPeriod, a_line_counts_in_the_period_it_started_in) {
    const BillingPeriod period = billingPeriodOf("20.12.2026", 15);
    const struct {
        const char* line;
        bool holds;
    } cases[] = {
        {"14.12.2026   23:30:00   00:30:00   01:00 1.00 MByte", false},  // ran past midnight
        {"15.12.2026   00:00:00   00:30:00   00:30 1.00 MByte", true},
        {"15.12.26   10:00:00   10:30:00   00:30 1.00 MByte", true},  // a two-digit year
        {"14.01.2027   10:00:00   10:30:00   00:30", true},
        {"15.01.2027   10:00:00   10:30:00   00:30", false},  // the next period
        {"kein Eintrag", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(period.holds(c.line), c.holds) << c.line;
}

TEST(BillingPeriod, earlier_periods_step_back_a_month_at_a_time) {
    const BillingPeriod now = billingPeriodOf("20.03.2027", 31);
    EXPECT_EQ(now.identity(), "28.02.2027");
    // The billing day is passed in again because the start alone has lost it: 28.02. stands for
    // the 31st, and a month earlier the period has to begin on 31.01., not 28.01. A past period
    // counts as complete, so its day equals its days.
    const BillingPeriod before = earlierPeriod(now, 31, 1);
    EXPECT_EQ(before.identity(), "31.01.2027");
    EXPECT_EQ(before.lastDayText(), "27.02.2027");
    EXPECT_EQ(before.day, before.days);
    EXPECT_EQ(earlierPeriod(now, 31, 2).identity(), "31.12.2026");
}

// The whole text must be a number from 1 to 31; "15." is refused for its dot. Everything else
// gives 0, which billingPeriodOf takes as off.
TEST(BillingPeriod, the_stored_day_reads_only_as_a_day_of_the_month) {
    const struct {
        const char* text;
        int day;
    } cases[] = {{"15", 15}, {"1", 1}, {"31", 31}, {"", 0}, {"0", 0}, {"32", 0}, {"15.", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(billingDayOf(c.text), c.day) << c.text;
}

}  // namespace minzaro::test
