/*
 * Runs the cost calculation on log lines and a tariff table and checks the texts it leaves in the
 * main window's labels. A test fills the table and the billing day, then run() puts the lines and
 * today's date in place and has the labels written. Form, state and table live as long as the
 * test, so a second run starts from the labels of the first. StartInWindow, which tells whether a
 * start time lies in a tariff window, is also tested alone, and the traffic total is compared with
 * the limit watch's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/LimitWatchRig.h"
#include "log/CostCalculation.h"
#include "model/TrafficText.h"

namespace minzaro::test {
namespace {

// Columns as the tariff dialog shows them, Mo to So.
constexpr int kMondayToFriday[] = {2, 3, 4, 5, 6};
// Slot 0 is Saturday and 1 is Sunday, which is why the working days above start at 2.
constexpr int kEveryDay[] = {0, 1, 2, 3, 4, 5, 6};

// Builds an active tariff row. A weekday that applies stores its own number in its slot, and the
// others hold -1; at() throws if a number has no slot.
template <std::size_t N>
TariffRow row(const int (&weekdays)[N], std::string from, std::string to, std::string price) {
    TariffRow r;
    r.Active = 1;
    r.WeekdaySlot.fill(-1);
    for (const int w : weekdays)
        r.WeekdaySlot.at(static_cast<std::size_t>(w)) = w;
    r.FromText = std::move(from);
    r.ToText = std::move(to);
    r.PriceText = std::move(price);
    return r;
}

class CostCalculation : public ::testing::Test {
protected:
    // Leaves the billing day and the table as the test set them. The default date is a Monday, the
    // 15th of a month with 31 days, and the expected averages divide by these numbers.
    void run(std::vector<std::string> lines, std::string today = "15.12.2025") {
        form.logLines.assign(std::move(lines));
        state.dateText = std::move(today);
        showCostFigures(form, figures, state, table);
    }

    MainWindowFields form;
    // Built from form.logLines, so it must stay declared after form: members are initialised in
    // the order of their declaration.
    LogFigures figures{form.logLines};
    TrackerState state;
    TariffTable table;
};

// Prices are cents per minute: 90 minutes at 2.5 are 225 cents, shown as 2.25. The 1.5 hours are
// divided by the 15 days gone for the average and by the month's 31 days for the figure in
// brackets.
TEST_F(CostCalculation, one_connection_in_a_priced_row_fills_every_figure) {
    table.rows[0] = row(kMondayToFriday, "08:00", "18:00", "2.5");
    run({"15.12.2025   10:00:00   11:30:00   01:30 1.50 MByte"});
    EXPECT_EQ(form.totalCost.text(), "2.25");
    EXPECT_EQ(form.totalHours.text(), "1.50");
    EXPECT_EQ(form.averageHours.text(), "0.10");
    EXPECT_EQ(form.averageToMonthEnd.text(), "(0.05)");
    EXPECT_EQ(form.totalTraffic.text(), "1.50 MByte");
}

TEST_F(CostCalculation, an_empty_log_shows_zeroes_and_keeps_the_traffic) {
    // Old texts show the difference: the cost is overwritten with zero, while the traffic label is
    // not touched when there is nothing to add up.
    form.totalTraffic.setText("7.00 MByte");
    form.totalCost.setText("9.99");
    run({});
    EXPECT_EQ(form.averageHours.text(), "0.00");
    EXPECT_EQ(form.averageToMonthEnd.text(), "(0.00)");
    EXPECT_EQ(form.totalHours.text(), "0.00");
    EXPECT_EQ(form.totalCost.text(), "0.00");
    EXPECT_EQ(form.totalTraffic.text(), "7.00 MByte");
}

TEST_F(CostCalculation, with_a_billing_day_counts_the_period_over_its_own_days) {
    table.rows[0] = row(kEveryDay, "00:00", "00:00", "1");
    const std::vector<std::string> log = {
        "10.11.2025   10:00:00   13:00:00   03:00 3.00 MByte",  // the period before
        "15.11.2025   10:00:00   11:00:00   01:00 1.00 MByte",
        "14.12.2025   10:00:00   11:00:00   01:00 1.00 MByte",
    };
    state.billingDay = 15;
    // From 15 November to 14 December: the 14th is day 30 of 30.
    run(log, "14.12.2025");
    // The line of 10 November is left out, so two hours remain: 120 minutes at 1 cent, and 2 / 30
    // = 0.07 for both averages.
    EXPECT_EQ(form.totalHours.text(), "2.00");
    EXPECT_EQ(form.totalCost.text(), "1.20");
    EXPECT_EQ(form.averageHours.text(), "0.07");
    EXPECT_EQ(form.averageToMonthEnd.text(), "(0.07)");
    EXPECT_EQ(form.totalTraffic.text(), "2.00 MByte");

    state.billingDay = 0;  // off: the whole log over the month's days
    run(log, "14.12.2025");
    // Now all three lines count: 5 hours / 14 days = 0.36 and 5 / 31 = 0.16.
    EXPECT_EQ(form.totalHours.text(), "5.00");
    EXPECT_EQ(form.averageHours.text(), "0.36");
    EXPECT_EQ(form.averageToMonthEnd.text(), "(0.16)");
}

// A window holds its from-minute and not its to-minute: the minute a row ends in is
// the next row's, which is where a split at the row's end opens the new line.
TEST(StartInWindow, holds_its_first_minute_not_its_last_and_runs_over_midnight) {
    struct Case {
        int fromH, fromM, toH, toM, startH, startM;
        bool inside;
    };
    // A window whose end lies before its start runs over midnight. In the last row both the start
    // and the from-time come to 9:07 once whole days are taken off, the first minute of a window
    // that ends at 0:59; their minutes do not fit in an int.
    const Case cases[] = {
        {8, 0, 18, 0, 8, 0, true},
        {8, 0, 18, 0, 17, 59, true},
        {8, 0, 18, 0, 18, 0, false},
        {8, 0, 18, 0, 7, 59, false},
        {18, 0, 8, 0, 18, 0, true},
        {18, 0, 8, 0, 7, 59, true},
        {18, 0, 8, 0, 8, 0, false},
        {22, 0, 6, 0, 23, 30, true},
        {22, 0, 6, 0, 0, 0, true},
        {22, 0, 6, 0, 5, 59, true},
        {22, 0, 6, 0, 6, 0, false},
        {22, 0, 6, 0, 21, 59, false},
        // 0:00 to 0:00 and 0:00 to 24:00 are the whole day; other equal ends hold no
        // minute, as the tariff dialog counts their length.
        {0, 0, 0, 0, 0, 0, true},
        {0, 0, 0, 0, 13, 37, true},
        {0, 0, 24, 0, 0, 0, true},
        {0, 0, 24, 0, 23, 59, true},
        {8, 0, 8, 0, 8, 0, false},
        {8, 0, 8, 0, 7, 59, false},
        // Times beyond the day run on into the next: 24:00 is midnight, 8:75 is 9:15.
        {22, 0, 24, 0, 23, 59, true},
        {22, 0, 24, 0, 0, 0, false},
        {8, 75, 18, 0, 9, 14, false},
        {8, 75, 18, 0, 9, 15, true},
        {0, 30, 2, 0, 25, 0, true},
        {2147483647, 2147483647, 0, 59, 2147483647, 2147483647, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartInWindow(c.fromH, c.fromM, c.toH, c.toM, c.startH, c.startM), c.inside)
            << c.fromH << ":" << c.fromM << "-" << c.toH << ":" << c.toM << " at " << c.startH
            << ":" << c.startM;
    }
}

TEST_F(CostCalculation, the_first_row_that_takes_a_line_sets_its_price) {
    table.rows[0] = row(kMondayToFriday, "08:00", "18:00", "2");
    table.rows[1] = row(kEveryDay, "00:00", "00:00", "1");
    const std::vector<std::string> log = {
        "15.12.2025   17:59:30   18:09:30   00:10 0 KByte",  // in row 1, and in row 2
        "15.12.2025   18:00:05   18:10:05   00:10 0 KByte",  // row 1's last minute: row 2
        "13.12.2025   10:00:00   10:10:00   00:10 0 KByte",  // Saturday: row 2
    };
    run(log);
    // Ten minutes at 2 cents and twice ten at 1 make 40 cents. Row order decides for the first
    // line, which both rows would take.
    EXPECT_EQ(form.totalCost.text(), "0.40");

    // An inactive row is passed over, so the second row takes all 30 minutes at 1 cent.
    table.rows[0].Active = 0;
    run(log);
    EXPECT_EQ(form.totalCost.text(), "0.30");

    table.rows[1].Active = 0;
    run(log);
    EXPECT_EQ(form.totalCost.text(), "0.00") << "no row takes a line: it costs nothing";
    EXPECT_EQ(form.totalHours.text(), "0.50") << "its time still counts";
}

// A day rate and an evening rate that meet at 18:00: each part of a call split there
// is charged by the row it lies in.
TEST_F(CostCalculation, the_part_after_a_tariff_boundary_is_charged_at_the_row_that_begins_there) {
    table.rows[0] = row(kMondayToFriday, "08:00", "18:00", "3.9");
    table.rows[1] = row(kMondayToFriday, "18:00", "08:00", "1.5");
    // A line is charged whole, by the minute it starts in: the call from 07:59:59 costs the night
    // price although nearly all of it lies after 08:00. The minutes come from the duration column,
    // so 18:00:00 to 18:02:19 counts as 3.
    const struct {
        std::vector<std::string> lines;
        const char* amount;
    } cases[] = {
        {{"15.12.2025   17:55:19   18:00:00   00:05 0 KByte",
          "15.12.2025   18:00:00   18:02:19   00:03 0 KByte"},
         "0.24"},  // 5 minutes at 3.9 and 3 at 1.5, not 8 at 3.9
        {{"15.12.2025   18:00:30   18:10:30   00:10 0 KByte"}, "0.15"},
        {{"15.12.2025   07:59:59   08:10:00   00:10 0 KByte"}, "0.15"},
        {{"15.12.2025   08:00:00   08:10:00   00:10 0 KByte"}, "0.39"},
    };
    for (const auto& c : cases) {
        run(c.lines);
        EXPECT_EQ(form.totalCost.text(), c.amount) << c.lines.front();
    }
}

TEST_F(CostCalculation, traffic_shows_the_largest_unit_of_at_least_one) {
    struct Case {
        std::vector<std::string> traffic;
        std::string shown;
    };
    // Kbyte and KByte are both read, but other spellings add nothing. A total below 1024 bytes
    // leaves the label as it was.
    const std::vector<Case> cases = {
        {{"1 KByte"}, "1.00 KByte"},
        {{"0.9990234375 KByte"}, "kept"},  // 1023 bytes
        {{"1.50 MByte"}, "1.50 MByte"},
        {{"512 Kbyte", "512 KByte"}, "1.00 MByte"},
        {{"1024 GByte"}, "1.00 TByte"},
        {{"3 Bytes", "4 kbyte", "5 MBYTE"}, "kept"},
        {{""}, "kept"},  // a line without traffic
        {{"1,5 MByte"}, "kept"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (const std::string& t : c.traffic)
            lines.push_back("15.12.2025   10:00:00   10:01:00   00:01 " + t);
        // Reset for each case, or the figure of the case before would stand where none is written.
        form.totalTraffic.setText("kept");
        run(lines);
        EXPECT_EQ(form.totalTraffic.text(), c.shown) << c.traffic.front();
    }
}

TEST_F(CostCalculation, durations_add_up_in_minutes) {
    // 45 and 125 minutes are 170, or 2.83 hours. The second line has no traffic, yet its duration
    // counts.
    run({"15.12.2025   10:00:00   10:45:00   00:45 0 KByte",
         "15.12.2025   11:00:00   13:05:00   02:05"});
    EXPECT_EQ(form.totalHours.text(), "2.83");
}

TEST_F(CostCalculation, a_log_of_many_months_does_not_wrap_its_minutes) {
    // 2000 times 59 minutes are 118000, more than 16 bits can hold.
    std::vector<std::string> lines(2000, "15.12.2025   10:00:00   10:59:00   00:59 0 KByte");
    run(lines);
    EXPECT_EQ(form.totalHours.text(), "1966.67");
    EXPECT_EQ(form.averageHours.text(), "131.11");
}

TEST_F(CostCalculation, a_row_from_midnight_to_2400_charges_the_whole_day) {
    table.rows[0] = row(kEveryDay, "00:00", "24:00", "2");
    run({"15.12.2025   00:00:10   00:10:10   00:10 0 KByte",
         "15.12.2025   13:00:00   13:10:00   00:10 0 KByte",
         "15.12.2025   23:59:00   23:59:59   00:01 0 KByte"});
    // 21 minutes at 2 cents; the last line starts in the final minute of the day.
    EXPECT_EQ(form.totalCost.text(), "0.42");
}

// The limit watch and the costs read one line's traffic alike, whatever it holds.
TEST_F(CostCalculation, reads_every_traffic_text_as_the_limit_watch_does) {
    const struct {
        const char* traffic;
        long double kbyte;
    } cases[] = {
        {"3.52 MByte", 3.52L * 1024},
        {"2.5 Kbyte", 2.5L},
        {"5. GByte", 5.0L * 1024 * 1024},
        {".5 TByte", 0.5L * 1024 * 1024 * 1024},
        {"1e3 KByte", 1000},
        {"+1 MByte", 1024},
        {"3,52 MByte", 0},  // a comma is never a decimal point
        {"1.2.3 GByte", 0},
        {"-5 MByte", 0},
        {"1E4000 TByte", 0},
        {"1E4900 TByte", 0},
        {"2.5 kbyte", 0},
        {"MByte", 0},
        {"7", 0},
    };
    // Shares form and state with the fixture, so the watch reads the same line that run() puts in
    // the log.
    const LimitWatchRig limits{form, state};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traffic);
        form.totalTraffic.setText("-");
        run({std::string("15.12.2025   10:00:00   10:30:00   00:30 ") + c.traffic});
        const long double watched = limits.watch.trafficTotal();
        EXPECT_NEAR(static_cast<double>(watched), static_cast<double>(c.kbyte), 1e-6);
        // The watch counts in KByte. The label changes only from 1024 bytes on, so unreadable
        // traffic must leave the dash.
        const long double bytes = watched * 1024;
        EXPECT_EQ(form.totalTraffic.text(), bytes >= 1024 ? TrafficText(watched) : "-");
    }
}

TEST_F(CostCalculation, bad_input_ends_without_dividing_by_zero) {
    // Neither window nor price is readable in these rows, and the lines below break each column in
    // turn or hold nothing but separators.
    table.rows[0] = row(kEveryDay, "25:99", "xx", "1e4000");
    table.rows[1] = row(kEveryDay, "", "", "");
    const std::vector<std::string> garbage = {
        "",
        "kein Eintrag",
        "99.99.99999999999   99:99:99   99:99:99   999:999 1e999999 TByte",
        "00.00.0000   -1:-1:-1   aa:bb:cc   :: . MByte",
        std::string(400, ':') + " " + std::string(400, '.'),
    };
    run(garbage, "Montag, 15.12.2025");
    EXPECT_EQ(form.averageHours.text(), "0.00") << "no day in the date text";
    EXPECT_EQ(form.totalHours.text(), "234.85") << "999:999 held in 8 bits: 231 hours, 231 minutes";
    // The month is still read as 12 from this date text, so 234.85 hours are divided by 31 days.
    EXPECT_EQ(form.averageToMonthEnd.text(), "(7.58)");

    run({"15.12.2025   10:00:00   10:30:00   00:30 0 KByte"}, "");
    EXPECT_EQ(form.averageHours.text(), "0.00");
    EXPECT_EQ(form.averageToMonthEnd.text(), "(0.50)") << "a month without a number has one day";
}

}  // namespace
}  // namespace minzaro::test
