/*
 * Words the month's standing against its limits for people: daily budget, forecast date and early
 * warning. The functions keep no state and work from a MonthStand; the overload taking the program
 * builds one first. Amounts stay numbers, minutes for time and KByte for traffic, until the
 * limit's kind picks their format.
 */
#include "usage/UsageTexts.h"

#include <algorithm>
#include <cmath>

#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

std::string amountText(LimitKind kind, long double amount) {
    return kind == LimitKind::Time ? hoursText(amount) : TrafficText(amount);
}

}  // namespace

std::string hoursText(long double minutes) {
    // Negative amounts count as 0 and part minutes are dropped: 425.9 becomes 425, shown as 7:05
    // h.
    const auto whole = static_cast<long long>(std::floor(std::max(minutes, 0.0L)));
    return std::to_string(whole / 60) + ":" + twoDigits(static_cast<unsigned>(whole % 60)) + " h";
}

long double perDayLeft(const LimitStand& limit, const MonthStand& stand) {
    // Today counts as a day left, so the last day divides by 1; 300 minutes over 10 days give 30.
    return limit.left() / stand.daysLeft();
}

std::string dailyBudgetText(const MonthStand& stand) {
    std::string parts;
    if (stand.time.on) parts = hoursText(perDayLeft(stand.time, stand));
    if (stand.traffic.on) {
        // The comma needs a time part before it; traffic alone starts the list.
        if (!parts.empty()) parts += ", ";
        parts += TrafficText(perDayLeft(stand.traffic, stand));
    }
    return parts.empty() ? std::string() : "Tagesbudget: " + parts;
}

std::string dailyBudgetText(Program& program) {
    return dailyBudgetText(monthStandOf(program));
}

std::string limitDateText(const LimitStand& limit, const MonthStand& stand) {
    const std::optional<CalendarDate> day = limitReachedOn(limit, stand);
    if (!day) return {};
    return "Limit voraussichtlich erreicht am " + twoDigits(static_cast<unsigned>(day->day)) + "." +
           twoDigits(static_cast<unsigned>(day->month)) + ".";
}

std::string limitDateWithYear(const LimitStand& limit, const MonthStand& stand) {
    const std::optional<CalendarDate> day = limitReachedOn(limit, stand);
    return day ? dateTextOf(*day) : std::string();
}

WarningText warningText(LimitKind kind, int threshold, const MonthStand& stand) {
    const bool time = kind == LimitKind::Time;
    // Whether the limit is on isn't checked here; markCrossings returns early for one that is off.
    const LimitStand& limit = time ? stand.time : stand.traffic;
    WarningText text;
    text.title = "Minzaro: " + std::to_string(threshold) + " % " +
                 (time ? "der Zeit verbraucht" : "des Traffics verbraucht");
    text.body = "Verbraucht: " + amountText(kind, limit.used) + " von " +
                amountText(kind, limit.limit) + ".\nÜbrig: " + amountText(kind, limit.left()) +
                (stand.period.on() ? ", bis zum Ende des Abrechnungszeitraums am " +
                                         stand.period.lastDayText() + " "
                                   : ", bis zum Monatsende ") +
                amountText(kind, perDayLeft(limit, stand)) + " pro Tag.";
    const std::string reached = limitDateText(limit, stand);
    // Without a forecast date the body ends after the daily amount, with no empty last line.
    if (!reached.empty()) text.body += "\n" + reached;
    return text;
}

}  // namespace minzaro
