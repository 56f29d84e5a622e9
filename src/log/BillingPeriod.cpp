/*
 * Turns date texts and a billing day into the stretch of days the figures count. billingPeriodOf
 * finds the period around today, earlierPeriod steps back from it, and the holds functions test
 * dates against the result. A period is half open: first belongs to it, next to the following one.
 * periodFrom sets both together, and an unset first means no limits, so first is tested before
 * next is used.
 */
#include "log/BillingPeriod.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "log/Calendar.h"
#include "log/LogEntry.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/Settings.h"

namespace minzaro {

namespace {

constexpr int kCentury = 2000;

int daysIn(int month, int year) {
    return DaysOfMonth(std::to_string(month), std::to_string(year));
}

// The billing day in a month: a day the month does not have is its last.
CalendarDate dayIn(int billingDay, int month, int year) {
    return CalendarDate{std::min(billingDay, daysIn(month, year)), month, year};
}

// Works from billingDay and not from date.day, so a day shortened by a brief month recovers: with
// billing day 31, the month before 28.02.2026 starts on 31.01.2026.
CalendarDate monthBefore(const CalendarDate& date, int billingDay) {
    return date.month == 1 ? dayIn(billingDay, 12, date.year - 1)
                           : dayIn(billingDay, date.month - 1, date.year);
}

CalendarDate monthAfter(const CalendarDate& date, int billingDay) {
    return date.month == 12 ? dayIn(billingDay, 1, date.year + 1)
                            : dayIn(billingDay, date.month + 1, date.year);
}

std::chrono::sys_days daysOf(const CalendarDate& date) {
    return std::chrono::sys_days{std::chrono::year{date.year} /
                                 std::chrono::month{static_cast<unsigned>(date.month)} /
                                 std::chrono::day{static_cast<unsigned>(date.day)}};
}

// Counts from but not to: 15.12.2025 to 15.01.2026 gives 31.
int daysBetween(const CalendarDate& from, const CalendarDate& to) {
    return static_cast<int>((daysOf(to) - daysOf(from)).count());
}

BillingPeriod periodFrom(const CalendarDate& first, int billingDay) {
    BillingPeriod period;
    period.first = first;
    period.next = monthAfter(first, billingDay);
    period.days = daysBetween(first, *period.next);
    // A starting value; billingPeriodOf and earlierPeriod replace it with the day that fits.
    period.day = 1;
    return period;
}

}  // namespace

std::optional<CalendarDate> calendarDateOf(const std::string& dateText) {
    FieldArray fields;
    SplitFields(dateText, '.', fields);
    return calendarDateOf(fields);
}

std::optional<CalendarDate> calendarDateOf(const FieldArray& fields) {
    return calendarDateOf(FieldViews{fields.field(1), fields.field(2), fields.field(3)},
                          fields.count());
}

std::optional<CalendarDate> calendarDateOf(const FieldViews& fields, int count) {
    if (count != 3) return std::nullopt;
    const IntegerReading day = readInteger(fields[0]);
    const IntegerReading month = readInteger(fields[1]);
    const IntegerReading year = readInteger(fields[2]);
    if (!day.ok || !month.ok || !year.ok) return std::nullopt;
    // The day is held against 31 whatever the month, so 31.02.2026 passes here; billingPeriodOf
    // checks the month's real length itself.
    if (day.value < 1 || day.value > 31 || month.value < 1 || month.value > 12 || year.value < 0)
        return std::nullopt;
    // A year of 25 becomes 2025 and 99 becomes 2099; from 100 on the year is kept as read.
    return CalendarDate{day.value, month.value,
                        year.value < 100 ? year.value + kCentury : year.value};
}

std::string dateTextOf(const CalendarDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
    return text;
}

int billingDayOf(const std::string& text) {
    const IntegerReading day = readInteger(text);
    return day.ok && day.value >= 1 && day.value <= 31 ? day.value : 0;
}

BillingDayReading readBillingDay(const std::string& text) {
    if (text.empty()) return {};
    if (const int day = billingDayOf(text); day > 0) return {day, {}};
    return {0, "Der Wert \u201E" + text + "\u201C von \u201E" + settings::kBillingDay.key +
                   "\u201C ist kein Tag des Monats von 1 bis 31. Die Abrechnungszeitr\u00E4ume "
                   "sind aus, bis er sich lesen l\u00E4sst: es z\u00E4hlt das ganze Protokoll."};
}

bool BillingPeriod::holdsDate(const std::string& dateText) const {
    if (!first) return true;
    const std::optional<CalendarDate> date = calendarDateOf(dateText);
    // A text that is no date lies in no period, though it counts while the periods are off.
    return date && *date >= *first && *date < *next;
}

bool BillingPeriod::holdsDay(int day, int month, int year) const {
    if (!first) return true;
    if (day == 0) return false;
    const CalendarDate date{day, month, year};
    return date >= *first && date < *next;
}

bool BillingPeriod::holds(std::string_view logLine) const {
    // Returns before the line is parsed, since without a period its date does not matter.
    if (!first) return true;
    return holdsDate(LogEntry::parse(logLine).date);
}

std::string BillingPeriod::lastDayText() const {
    if (!next) return {};
    // Stepping back in days carries over month and year ends: a next of 01.01.2026 gives
    // 31.12.2025.
    const std::chrono::year_month_day last{daysOf(*next) - std::chrono::days{1}};
    return dateTextOf(CalendarDate{static_cast<int>(static_cast<unsigned>(last.day())),
                                   static_cast<int>(static_cast<unsigned>(last.month())),
                                   static_cast<int>(last.year())});
}

BillingPeriod billingPeriodOf(const std::string& dateText, int billingDay) {
    BillingPeriod period;
    FieldArray fields;
    SplitFields(dateText, '.', fields);
    period.days = DaysOfMonth(fields.field(2), fields.field(3));
    // The clamp needs an upper bound of at least 1, which holds because DaysOfMonth never returns
    // 0. These month figures are the result whenever no billing period can be formed.
    period.day = std::clamp(leadingNumber(fields.field(1)), 1, period.days);

    const std::optional<CalendarDate> today = calendarDateOf(dateText);
    if (billingDay < 1 || billingDay > 31 || !today ||
        today->day > daysIn(today->month, today->year))
        return period;
    // With billing day 31 and today 10.03.2026, the day in this month is 31.03, still ahead, so
    // the period starts on 28.02.2026. Its next is 31.03, which makes 31 days, and today is day
    // 11, the first day counting as 1.
    CalendarDate first = dayIn(billingDay, today->month, today->year);
    if (*today < first) first = monthBefore(first, billingDay);
    BillingPeriod on = periodFrom(first, billingDay);
    on.day = daysBetween(first, *today) + 1;
    return on;
}

BillingPeriod earlierPeriod(const BillingPeriod& period, int billingDay, int back) {
    // Without a first day there is nothing to step back from; a back of 0 or less also returns the
    // period as it is, with today's day kept.
    if (!period.first || back <= 0) return period;
    CalendarDate first = *period.first;
    for (int i = 0; i < back; ++i)
        first = monthBefore(first, billingDay);
    BillingPeriod earlier = periodFrom(first, billingDay);
    earlier.day = earlier.days;  // a past period is over: all its days have passed
    return earlier;
}

}  // namespace minzaro
