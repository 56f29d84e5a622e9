/*
 * Spreads the log's minutes and bytes over calendar days, for one month or for a period counted
 * back from the date text. Nothing is kept between calls; the lines are parsed afresh each time.
 * periodDays first settles the first day and the number of days, then lays out one empty slot per
 * day, and only then drops the lines into the slots by their distance from the first day.
 * periodsHeld gives the number of choices for back, so back runs from 0 to one less than its
 * result.
 */
#include "usage/DailyUsage.h"

#include <algorithm>
#include <chrono>

#include "usage/MonthStand.h"
#include "usage/UsageLine.h"

namespace minzaro {

std::vector<DayUsage> dailyUsage(const std::vector<std::string>& lines,
                                 const std::string& dateText) {
    int today = 1;
    int daysInMonth = 1;
    dayOfMonth(dateText, today, daysInMonth);
    std::vector<DayUsage> days(static_cast<std::size_t>(daysInMonth));
    for (int d = 0; d < daysInMonth; ++d)
        days[static_cast<std::size_t>(d)].day = d + 1;

    const std::optional<CalendarDate> month = calendarDateOf(dateText);
    // Without a readable date there is no month to match, so the days go back with zero sums.
    if (!month) return days;
    for (const std::string& line : lines) {
        const UsageLine usage = usageLineOf(line);
        if (!usage.date || usage.date->month != month->month || usage.date->year != month->year)
            continue;
        // The month matches here, but a line dated 31.02. would still index past the last slot of
        // February.
        if (usage.date->day > daysInMonth) continue;
        DayUsage& day = days[static_cast<std::size_t>(usage.date->day - 1)];
        day.minutes += usage.minutes;
        day.bytes += usage.bytes;
    }
    return days;
}

namespace {

std::chrono::sys_days sysDaysOf(const CalendarDate& date) {
    return std::chrono::sys_days{std::chrono::year{date.year} /
                                 std::chrono::month{static_cast<unsigned>(date.month)} /
                                 std::chrono::day{static_cast<unsigned>(date.day)}};
}

// 31.02. reads as a date but is none: such a line is on no day of the chart.
bool isDay(const CalendarDate& date) {
    return (std::chrono::year{date.year} / std::chrono::month{static_cast<unsigned>(date.month)} /
            std::chrono::day{static_cast<unsigned>(date.day)})
        .ok();
}

// The way back from sysDaysOf. Chrono's day and month convert only to unsigned, hence the double
// casts.
CalendarDate dateOf(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return CalendarDate{static_cast<int>(static_cast<unsigned>(ymd.day())),
                        static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(ymd.year())};
}

// Compares every dated line instead of taking the first, so the result does not depend on the
// order of the log. Empty when no line has a real date.
std::optional<CalendarDate> oldestDate(const std::vector<std::string>& lines) {
    std::optional<CalendarDate> oldest;
    for (const std::string& line : lines) {
        const UsageLine usage = usageLineOf(line);
        if (!usage.date || !isDay(*usage.date)) continue;
        if (!oldest || *usage.date < *oldest) oldest = usage.date;
    }
    return oldest;
}

// The 1st of the month that lies back months earlier. From March 2026 with back 5 the month
// becomes -2, then 10 with the year lowered once: 1 October 2025.
CalendarDate monthsBack(const CalendarDate& date, int back) {
    int month = date.month - back;
    int year = date.year;
    while (month < 1) {
        month += 12;
        --year;
    }
    return CalendarDate{1, month, year};
}

int monthLength(const CalendarDate& date) {
    return static_cast<int>(static_cast<unsigned>(std::chrono::year_month_day_last{
        std::chrono::year{date.year} / std::chrono::month{static_cast<unsigned>(date.month)} /
        std::chrono::last}
                                                      .day()));
}

}  // namespace

PeriodDays periodDays(const std::vector<std::string>& lines, const std::string& dateText,
                      int billingDay, int back) {
    PeriodDays shown;
    const BillingPeriod current = billingPeriodOf(dateText, billingDay);
    const std::optional<CalendarDate> today = calendarDateOf(dateText);
    int days = current.days;
    if (current.on()) {
        const BillingPeriod period = earlierPeriod(current, billingDay, back);
        shown.first = *period.first;
        days = period.days;
        shown.today = period.day;
    } else if (today && back > 0) {
        // A past month has run its full length, so today is set to its last day.
        shown.first = monthsBack(*today, back);
        days = monthLength(shown.first);
        shown.today = days;
    } else if (today) {
        shown.first = CalendarDate{1, today->month, today->year};
        const std::optional<CalendarDate> oldest = oldestDate(lines);
        // Lines from before this month pull the start back, so the span can cover several months.
        if (oldest && *oldest < shown.first) shown.first = *oldest;
        const auto monthEnd =
            sysDaysOf(CalendarDate{monthLength(*today), today->month, today->year});
        // Both ends count, hence the + 1. From 20 February to 31 March 2026 the difference is 39
        // and the span 40 days; on 10 March today is then 19.
        days = static_cast<int>((monthEnd - sysDaysOf(shown.first)).count()) + 1;
        shown.today = static_cast<int>((sysDaysOf(*today) - sysDaysOf(shown.first)).count()) + 1;
    } else {
        return shown;  // no day to show the log's days around
    }
    shown.past = back > 0;
    // std::clamp needs an upper bound not below the lower one, which the inner max ensures when
    // days is 0.
    shown.today = std::clamp(shown.today, 1, std::max(days, 1));
    const auto first = sysDaysOf(shown.first);
    for (int d = 0; d < days; ++d) {
        const CalendarDate date = dateOf(first + std::chrono::days{d});
        shown.dates.push_back(date);
        shown.perDay.push_back(DayUsage{date.day, 0, 0});
    }
    for (const std::string& line : lines) {
        const UsageLine usage = usageLineOf(line);
        // sys_days would turn 31.02.2026 into 3 March and count the line there, so such dates are
        // dropped before the conversion.
        if (!usage.date || !isDay(*usage.date)) continue;
        const auto index = (sysDaysOf(*usage.date) - first).count();
        if (index < 0 || index >= days) continue;
        DayUsage& day = shown.perDay[static_cast<std::size_t>(index)];
        day.minutes += usage.minutes;
        day.bytes += usage.bytes;
        // Added only after the range check, so the totals match the sums of the days shown.
        shown.minutes += usage.minutes;
        shown.bytes += usage.bytes;
    }
    return shown;
}

int periodsHeld(const std::vector<std::string>& lines, const std::string& dateText,
                int billingDay) {
    const std::optional<CalendarDate> oldest = oldestDate(lines);
    const std::optional<CalendarDate> today = calendarDateOf(dateText);
    if (!oldest || !today || !(*oldest < *today)) return 1;
    const BillingPeriod current = billingPeriodOf(dateText, billingDay);
    constexpr int kMostChoices = 120;  // ten years of months are history enough
    int held = 1;
    if (current.on()) {
        // Steps back one period at a time until a period starts on or before the oldest line. The
        // cap also ends the loop for a very old date.
        while (held < kMostChoices && *oldest < *earlierPeriod(current, billingDay, held - 1).first)
            ++held;
    } else {
        // Counts calendar months with both ends included: November 2025 to March 2026 gives 12 + 3
        // - 11 + 1 = 5.
        held = (today->year - oldest->year) * 12 + today->month - oldest->month + 1;
    }
    return std::clamp(held, 1, kMostChoices);
}

}  // namespace minzaro
