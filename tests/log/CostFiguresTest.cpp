#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/CostCalculation.h"
#include "log/CostFigures.h"
#include "model/NumberReading.h"

namespace minzaro::test {
namespace {

TariffRow everyDay(std::string from, std::string to, std::string price) {
    TariffRow r;
    r.Active = 1;
    for (int w = 0; w < 7; ++w)
        r.WeekdaySlot.at(static_cast<std::size_t>(w)) = w;
    r.FromText = std::move(from);
    r.ToText = std::move(to);
    r.PriceText = std::move(price);
    return r;
}

// The figures as numbers and the labels that "&Berechnen" writes from them tell the
// same: the report and the usage window take the numbers, the window the labels.
TEST(CostFigures, numbers_and_labels_agree) {
    TariffTable table;
    table.rows[0] = everyDay("08:00", "18:00", "0.15");  // day rate, up to 17:59
    table.rows[1] = everyDay("18:00", "08:00", "0.05");  // night rate over midnight
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int billingDay;
        long double cents;
        std::int64_t shownCents;
        long double minutes;
        const char* amount;
        const char* hours;
        const char* average;
        const char* monthAverage;
        const char* traffic;  // nullptr: the label keeps its text
    };
    const std::vector<Case> cases = {
        {"empty log", {}, 0, 0, 0, 0, "0.00", "0.00", "0.00", "(0.00)", nullptr},
        // 17:59 is still day, 18:00 already night: 10 min at 0.15 and 10 at 0.05.
        {"tariff boundary",
         {"15.12.2025   17:59:00   18:09:00   00:10 2 KByte",
          "15.12.2025   18:00:00   18:10:00   00:10 0 KByte"},
         0,
         2,
         2,
         20,
         "0.02",
         "0.33",
         "0.02",
         "(0.01)",
         "2.00 KByte"},
        // 3 minutes at 0.15 are 0.45 cents: shown as 0.00; half a cent shows one.
        {"below a cent",
         {"15.12.2025   10:00:00   10:03:00   00:03 0 KByte"},
         0,
         0.45L,
         0,
         3,
         "0.00",
         "0.05",
         "0.00",
         "(0.00)",
         nullptr},
        {"half a cent rounds up",
         {"15.12.2025   20:00:00   20:10:00   00:10 0 KByte"},
         0,
         0.5L,
         1,
         10,
         "0.01",
         "0.17",
         "0.01",
         "(0.01)",
         nullptr},
        // Only the billing period from 10 December counts: the line of 9 December not.
        {"billing period",
         {"09.12.2025   10:00:00   11:00:00   01:00 1.00 MByte",
          "10.12.2025   10:00:00   12:00:00   02:00 1.00 MByte"},
         10,
         18,
         18,
         120,
         "0.18",
         "2.00",
         "0.33",
         "(0.06)",
         "1.00 MByte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CostFigures figures = costFiguresOf(c.lines, "15.12.2025", c.billingDay, table);
        EXPECT_NEAR(static_cast<double>(figures.cents), static_cast<double>(c.cents), 1e-9);
        EXPECT_EQ(figures.shownCents(), c.shownCents);
        EXPECT_EQ(figures.minutes, c.minutes);

        MainWindowFields form;
        form.totalTraffic.setText("kept");
        form.logLines.assign(c.lines);
        TrackerState state;
        state.dateText = "15.12.2025";
        state.billingDay = static_cast<std::uint8_t>(c.billingDay);
        showCostFigures(form, LogFigures{form.logLines}, state, table);
        EXPECT_EQ(form.totalCost.text(), c.amount);
        EXPECT_EQ(form.totalHours.text(), c.hours);
        EXPECT_EQ(form.averageHours.text(), c.average);
        EXPECT_EQ(form.averageToMonthEnd.text(), c.monthAverage);
        EXPECT_EQ(form.totalTraffic.text(), c.traffic ? c.traffic : "kept");

        // The shown cents are the amount's label in cents, the hours its label.
        EXPECT_EQ(Fixed2(static_cast<long double>(figures.shownCents()) / 100), c.amount);
        EXPECT_EQ(Fixed2(figures.hours), c.hours);
        EXPECT_EQ(Fixed2(figures.minutes / 60), c.hours);
    }
}

}  // namespace
}  // namespace minzaro::test
