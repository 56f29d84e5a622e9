#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "log/BillingPeriod.h"
#include "log/EntryFigures.h"
#include "tariffs/TariffTable.h"

#include "tracking/Program.h"

namespace minzaro {

// One limit as the month stands: time in minutes, traffic in KByte.
struct LimitStand {
    bool on = false;  // switched on and above 0
    long double used = 0;
    long double limit = 0;

    [[nodiscard]] long double left() const { return used < limit ? limit - used : 0; }
    [[nodiscard]] long double percentUsed() const { return limit > 0 ? used * 100 / limit : 0; }
};

// Where the month (or, with a billing day, the billing period) stands against its
// limits on a given day.
struct MonthStand {
    LimitStand time;
    LimitStand traffic;
    int day = 1;          // today's day of the month, or of the billing period
    int daysInMonth = 1;  // of today's month, or of the billing period
    BillingPeriod period;
    std::optional<CalendarDate> today;  // none when the date text holds no date

    // Today included: on the month's last day one day is left.
    [[nodiscard]] int daysLeft() const;
    // The share by which what is used so far grows to the month's end at today's
    // average per day: 31 days over 10 passed give 3.1.
    [[nodiscard]] long double shareToEnd() const;
};

// The day on which a limit that is on will be reached at the average per day so far,
// when that day lies after today and within the month (or billing period). None for a
// limit that is off, already reached, or not reached before the end at this pace.
[[nodiscard]] std::optional<CalendarDate> limitReachedOn(const LimitStand& limit,
                                                         const MonthStand& stand);

// The limits as the two dialogs hold them, and whether the watch is on for each.
struct MonthLimits {
    bool timeOn = false;
    std::int32_t timeHours = 0;
    bool trafficOn = false;
    std::int32_t trafficMByte = 0;
};

// The connection under way, as the month's figures count it.
struct OpenConnection {
    std::string line;             // the log line it would become if it closed now
    std::int64_t minutes = 0;     // the whole minutes the limit watch counts of it
    long double kbyte = 0;        // the meter's count
    bool countsInLimits = false;  // the watch counts it: it began in the billing period
};

// What the month's figures are made of: the log's lines (those of today's month or
// billing period count), the connection under way, the day, the billing day, the
// limits and the tariffs.
struct MonthValues {
    std::span<const EntryFigures> entries;
    std::optional<OpenConnection> open;
    std::string dateText;
    int billingDay = 0;
    MonthLimits limits;
    TariffTable tariffs;
};

// The sums the limit watch works with, against the limits, on the values' day.
[[nodiscard]] MonthStand monthStandOf(const MonthValues& values);

// The same from the running program: the watch's sums, the dialogs' limits, on the
// day of state.dateText.
[[nodiscard]] MonthStand monthStandOf(Program& program);

// Today's day and the length of its month from a date text; day 1 and a month of
// one day when the text holds no date. A billing day makes them the period's.
void dayOfMonth(const std::string& dateText, int& day, int& daysInMonth, int billingDay = 0);

}  // namespace minzaro
