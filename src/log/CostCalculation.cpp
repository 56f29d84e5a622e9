#include "log/CostCalculation.h"

#include <string>

#include "log/BillingPeriod.h"
#include "log/Calendar.h"
#include "log/LogEntry.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"
#include "tariffs/TariffTime.h"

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

// A duration part that is not wholly a number reads as 0; the parts are 8-bit.
std::uint8_t durationPart(const std::string& text) {
    const IntegerReading reading = readInteger(text);
    return reading.ok ? static_cast<std::uint8_t>(reading.value) : 0;
}

// Price per minute of the first row that takes a line, or none.
bool rowPrice(const TariffTable& table, int weekday, std::int64_t startHours,
              std::int64_t startMinutes, long double& price) {
    FieldArray fields;
    for (const TariffRow& row : table.rows) {
        if (!row.appliesOn(weekday)) continue;
        SplitFields(row.FromText, ':', fields);
        const std::int64_t fromHours = leadingNumber(fields.field(1));
        const std::int64_t fromMinutes = leadingNumber(fields.field(2));
        SplitFields(row.ToText, ':', fields);
        const std::int64_t toHours = leadingNumber(fields.field(1));
        const std::int64_t toMinutes = leadingNumber(fields.field(2));
        if (StartInWindow(fromHours, fromMinutes, toHours, toMinutes, startHours, startMinutes)) {
            price = decimalOrZero(row.PriceText);
            return true;
        }
    }
    return false;
}

void addLine(const std::string& line, const TariffTable& table, Totals& totals) {
    const LogEntry entry = LogEntry::parse(line, LogEntry::kZeroTraffic);
    // Read as the limit watch reads it: both must count the same traffic for a line.
    totals.trafficBytes += entry.kbyte() * kKilo;

    FieldArray fields;
    SplitFields(entry.date, '.', fields);
    const int weekday = WeekdayOf(leadingNumber(fields.field(1)), leadingNumber(fields.field(2)),
                                  leadingNumber(fields.field(3)));
    SplitFields(entry.start, ':', fields);
    const std::int64_t startHours = leadingNumber(fields.field(1));
    const std::int64_t startMinutes = leadingNumber(fields.field(2));
    const std::uint8_t hours = durationPart(entry.durationHours);
    const std::uint8_t minutes = durationPart(entry.durationMinutes);
    const unsigned lineMinutes = hours * 60U + minutes;

    long double price = 0;
    if (rowPrice(table, weekday, startHours, startMinutes, price)) {
        totals.cents += lineMinutes * price;
    }
    totals.hours += hours;
    totals.minutes += minutes;
}

// The label keeps its text below one KByte.
void showTraffic(TextField& label, long double bytes) {
    const long double kbyte = bytes / kKilo;
    if (kbyte >= 1) label.setText(TrafficText(kbyte));
}

}  // namespace

bool StartInWindow(std::int64_t fromHours, std::int64_t fromMinutes, std::int64_t toHours,
                   std::int64_t toMinutes, std::int64_t startHours, std::int64_t startMinutes) {
    if (isWholeDay(fromHours, fromMinutes, toHours, toMinutes)) return true;
    const std::int64_t from = minuteOfDay(fromHours, fromMinutes);
    const std::int64_t to = minuteOfDay(toHours, toMinutes);
    const std::int64_t start = minuteOfDay(startHours, startMinutes);
    // Counted from the window's start: the start is met no later than the end.
    const std::int64_t sinceFrom = (start - from + kMinutesPerDay) % kMinutesPerDay;
    const std::int64_t length = (to - from + kMinutesPerDay) % kMinutesPerDay;
    return sinceFrom <= length;
}

void Button1Click(MainForm& form, TrackerState& state, const TariffTable& table) {
    Totals totals;
    const BillingPeriod period = billingPeriodOf(state.DateText, state.BillingDay);
    const std::vector<std::string>& lines = form.Memo1.items();
    for (const std::string& line : lines) {
        if (period.holds(line)) addLine(line, table, totals);
    }

    const long double totalHours = static_cast<long double>(totals.hours) +
                                   static_cast<long double>(totals.minutes / 60) +
                                   static_cast<long double>(totals.minutes % 60) / 60;
    form.Label9.setText(Fixed2(totalHours));
    const long double totalMinutes =
        static_cast<long double>(totals.minutes) + 60.0L * static_cast<long double>(totals.hours);
    form.Label10.setText(Fixed2(totals.cents / 100));

    FieldArray fields;
    SplitFields(state.DateText, '.', fields);
    std::int32_t today = leadingNumber(fields.field(1));
    std::int32_t daysOfMonth = DaysOfMonth(fields.field(2), fields.field(3));
    // With a billing day the averages share the period's total over its own days.
    if (period.on()) {
        today = period.day;
        daysOfMonth = period.days;
    }
    // Without a day in the date text there is no "so far this month" to share out.
    form.Label7.setText(today > 0 ? Fixed2(totalMinutes / 60 / today) : Fixed2(0));
    form.Label8.setText("(" + Fixed2(totalMinutes / 60 / daysOfMonth) + ")");
    showTraffic(form.Label33, totals.trafficBytes);
}

}  // namespace minzaro
