/*
 * Measures the time and traffic used in the current period against their limits, and projects when
 * a limit will be reached. One monthStandOf adds up the entries it is given, the other takes the
 * sums the limit watch already holds; both fill the same MonthStand in minutes and KByte.
 * limitReachedOn and shareToEnd then work from that stand's day and period length.
 */
#include "usage/MonthStand.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "log/LimitSums.h"

namespace minzaro {

int MonthStand::daysLeft() const {
    // Today is included: day 10 of 30 leaves 21, and the last day leaves 1.
    return std::clamp(daysInMonth - day + 1, 1, std::max(daysInMonth, 1));
}

long double MonthStand::shareToEnd() const {
    // The cast comes before the division, since two ints would lose the fraction: day 20 of 30
    // gives 1.5, not 1.
    return static_cast<long double>(daysInMonth) / std::max(day, 1);
}

std::optional<CalendarDate> limitReachedOn(const LimitStand& limit, const MonthStand& stand) {
    if (!limit.on || !stand.today || limit.used <= 0 || limit.used >= limit.limit) return {};
    // Today counts as a whole day of the average, as it does in the estimate: the day
    // whose end brings the sum to the limit. Never today, since today's sum is short.
    const long double perDay = limit.used / std::max(stand.day, 1);
    // With 400 of 1000 used by day 10 the average is 40 a day, so the limit falls on day 25, 15
    // days ahead.
    const long double days = std::ceil(limit.limit / perDay);
    // Beyond the period's end the limit is not reached in it. Checking this first also keeps the
    // value small enough for the cast to int.
    if (days > stand.daysInMonth) return {};
    const int ahead = std::max(static_cast<int>(days) - stand.day, 1);
    // Adding on sys_days carries over the month's end, which a billing period may cross: 25
    // January plus 10 days is 4 February.
    const std::chrono::year_month_day ymd{
        std::chrono::sys_days{std::chrono::year{stand.today->year} /
                              std::chrono::month{static_cast<unsigned>(stand.today->month)} /
                              std::chrono::day{static_cast<unsigned>(stand.today->day)}} +
        std::chrono::days{ahead}};
    if (!ymd.ok()) return {};
    return CalendarDate{static_cast<int>(static_cast<unsigned>(ymd.day())),
                        static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(ymd.year())};
}

void dayOfMonth(const std::string& dateText, int& day, int& daysInMonth, int billingDay) {
    const BillingPeriod period = billingPeriodOf(dateText, billingDay);
    day = period.day;
    daysInMonth = period.days;
}

MonthStand monthStandOf(const MonthValues& values) {
    MonthStand stand;
    stand.period = billingPeriodOf(values.dateText, values.billingDay);
    stand.day = stand.period.day;
    stand.daysInMonth = stand.period.days;
    stand.today = calendarDateOf(values.dateText);

    LimitSums sums;
    for (const EntryFigures& entry : values.entries) {
        // The period decides which entries count, so entries from outside it leave the sums alone.
        if (stand.period.holdsDay(entry.day, entry.month, entry.year)) sums.add(entry);
    }
    std::int64_t minutes = sums.totalMinutes();
    long double kbyte = sums.kbyte;
    // The open connection is added only when its flag says it counts, at most once and apart from
    // the entries.
    if (values.open && values.open->countsInLimits) {
        minutes += values.open->minutes;
        kbyte += values.open->kbyte;
    }

    const long double hours = values.limits.timeHours;
    stand.time.limit = hours * 60;
    // A limit switched on with a value of 0 is treated as off.
    stand.time.on = values.limits.timeOn && stand.time.limit > 0;
    stand.time.used = static_cast<long double>(minutes);

    const long double mbyte = values.limits.trafficMByte;
    stand.traffic.limit = mbyte * 1024;
    stand.traffic.on = values.limits.trafficOn && stand.traffic.limit > 0;
    stand.traffic.used = kbyte;
    return stand;
}

// No entries are summed here; the used amounts are the watch's own totals, while the units match
// the overload above.
MonthStand monthStandOf(Program& program) {
    Tracker& tracker = program.tracker;
    MonthStand stand;
    stand.period = billingPeriodOf(tracker.state.dateText, tracker.state.billingDay);
    stand.day = stand.period.day;
    stand.daysInMonth = stand.period.days;
    stand.today = calendarDateOf(tracker.state.dateText);

    const long double hours = tracker.watch.limits().time.value;
    stand.time.limit = hours * 60;
    stand.time.on = tracker.watch.limits().time.on && stand.time.limit > 0;
    stand.time.used = static_cast<long double>(tracker.watch.minutesTotal());

    const long double mbyte = tracker.watch.limits().traffic.value;
    stand.traffic.limit = mbyte * 1024;
    stand.traffic.on = tracker.watch.limits().traffic.on && stand.traffic.limit > 0;
    stand.traffic.used = tracker.watch.trafficTotal();
    return stand;
}

}  // namespace minzaro
