#include "log/CostFigures.h"

#include <cmath>

#include "log/BillingPeriod.h"
#include "log/Calendar.h"
#include "log/CostCalculation.h"
#include "log/EntryFigures.h"
#include "log/LogEntry.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

struct Totals {
    long double trafficBytes = 0;
    double hours = 0;
    // Wider than a month's log needs: a log of many months must not wrap around.
    std::uint64_t minutes = 0;
    long double cents = 0;  // a hand-edited price may lie beyond a double
};

constexpr long double kKilo = 1024.0L;  // bytes of the log's KByte

// A price that is not a decimal, which only a hand-edited setting can hold, counts
// as 0 rather than as its digits run together; so does one too large for any sum.
long double decimalOrZero(const std::string& text) {
    constexpr long double kLargest = 1e300L;
    const DecimalReading reading = readDecimal(text);
    return reading.ok && reading.value <= kLargest && reading.value >= -kLargest ? reading.value
                                                                                 : 0;
}

// A tariff row's window, its times read once for all the lines it prices.
struct RowWindow {
    const TariffRow* row;
    std::int64_t fromHours, fromMinutes, toHours, toMinutes;
};

std::vector<RowWindow> windowsOf(const TariffTable& table) {
    std::vector<RowWindow> windows;
    FieldArray fields;
    for (const TariffRow& row : table.rows) {
        SplitFields(row.FromText, ':', fields);
        const std::int64_t fromHours = leadingNumber(fields.field(1));
        const std::int64_t fromMinutes = leadingNumber(fields.field(2));
        SplitFields(row.ToText, ':', fields);
        windows.push_back(RowWindow{&row, fromHours, fromMinutes, leadingNumber(fields.field(1)),
                                    leadingNumber(fields.field(2))});
    }
    return windows;
}

// Price per minute of the first row that takes a line, or none.
bool rowPrice(const std::vector<RowWindow>& windows, const EntryFigures& entry,
              long double& price) {
    for (const RowWindow& w : windows) {
        if (!w.row->appliesOn(entry.weekday)) continue;
        if (StartInWindow(w.fromHours, w.fromMinutes, w.toHours, w.toMinutes, entry.startHours,
                          entry.startMinutes)) {
            price = decimalOrZero(w.row->PriceText);
            return true;
        }
    }
    return false;
}

void addEntry(const EntryFigures& entry, const std::vector<RowWindow>& windows, Totals& totals) {
    // Read as the limit watch reads it: both must count the same traffic for a line.
    totals.trafficBytes += entry.kbyte * kKilo;
    const unsigned lineMinutes = entry.costHours * 60U + entry.costMinutes;
    long double price = 0;
    if (rowPrice(windows, entry, price)) totals.cents += lineMinutes * price;
    totals.hours += entry.costHours;
    totals.minutes += entry.costMinutes;
}

CostFigures figuresOf(const Totals& totals, const std::string& dateText,
                      const BillingPeriod& period) {
    CostFigures figures;
    figures.hours = static_cast<long double>(totals.hours) +
                    static_cast<long double>(totals.minutes / 60) +
                    static_cast<long double>(totals.minutes % 60) / 60;
    figures.minutes =
        static_cast<long double>(totals.minutes) + 60.0L * static_cast<long double>(totals.hours);
    figures.cents = totals.cents;
    figures.trafficBytes = totals.trafficBytes;

    FieldArray fields;
    SplitFields(dateText, '.', fields);
    std::int32_t today = leadingNumber(fields.field(1));
    std::int32_t daysOfMonth = DaysOfMonth(fields.field(2), fields.field(3));
    // With a billing day the averages share the period's total over its own days.
    if (period.on()) {
        today = period.day;
        daysOfMonth = period.days;
    }
    // Without a day in the date text there is no "so far this month" to share out.
    figures.averageHours = today > 0 ? figures.minutes / 60 / today : 0;
    figures.monthAverageHours = figures.minutes / 60 / daysOfMonth;
    return figures;
}

bool counts(const BillingPeriod& period, const EntryFigures& entry) {
    return period.holdsDay(entry.day, entry.month, entry.year);
}

}  // namespace

std::int64_t CostFigures::shownCents() const {
    // Read back from the shown text: Fixed2 rounds its 15 significant digits first,
    // which a plain rounding of the cents would not do at a half cent.
    return std::llround(readDecimal(Fixed2(cents / 100)).value * 100);
}

long double CostFigures::shownHours() const {
    return readDecimal(Fixed2(hours)).value;
}

CostFigures costFiguresOf(const std::vector<std::string>& lines, const std::string& dateText,
                          int billingDay, const TariffTable& table) {
    Totals totals;
    const BillingPeriod period = billingPeriodOf(dateText, billingDay);
    const std::vector<RowWindow> windows = windowsOf(table);
    for (const std::string& line : lines) {
        const EntryFigures entry = EntryFigures::of(line);
        if (counts(period, entry)) addEntry(entry, windows, totals);
    }
    return figuresOf(totals, dateText, period);
}

CostFigures costFiguresOf(const LogFigures& log, const std::optional<EntryFigures>& open,
                          const std::string& dateText, int billingDay, const TariffTable& table) {
    Totals totals;
    const BillingPeriod period = billingPeriodOf(dateText, billingDay);
    const std::vector<RowWindow> windows = windowsOf(table);
    for (std::size_t i = 0; i < log.size(); ++i) {
        const EntryFigures entry = log.at(i);
        if (counts(period, entry)) addEntry(entry, windows, totals);
    }
    if (open && counts(period, *open)) addEntry(*open, windows, totals);
    return figuresOf(totals, dateText, period);
}

CostFigures costFiguresOf(std::span<const EntryFigures> entries,
                          const std::optional<EntryFigures>& open, const std::string& dateText,
                          int billingDay, const TariffTable& table) {
    Totals totals;
    const BillingPeriod period = billingPeriodOf(dateText, billingDay);
    const std::vector<RowWindow> windows = windowsOf(table);
    for (const EntryFigures& entry : entries) {
        if (counts(period, entry)) addEntry(entry, windows, totals);
    }
    if (open && counts(period, *open)) addEntry(*open, windows, totals);
    return figuresOf(totals, dateText, period);
}

CostTexts costTextsOf(const CostFigures& figures) {
    CostTexts texts;
    texts.average = Fixed2(figures.averageHours);
    texts.monthAverage = "(" + Fixed2(figures.monthAverageHours) + ")";
    texts.hours = Fixed2(figures.hours);
    texts.amount = Fixed2(figures.cents / 100);
    const long double kbyte = figures.trafficBytes / kKilo;
    if (kbyte >= 1) texts.traffic = TrafficText(kbyte);
    return texts;
}

}  // namespace minzaro
