#pragma once

#include <string>

#include "usage/MonthStand.h"

namespace minzaro {

// "7:05 h": whole minutes as hours and minutes.
[[nodiscard]] std::string hoursText(long double minutes);

// What is left of a limit for each day to the month's end, today included:
// minutes, or KByte. Nothing is left once the limit is used up.
[[nodiscard]] long double perDayLeft(const LimitStand& limit, const MonthStand& stand);

// The tray icon's daily budget, "Tagesbudget: 1:05 h, 12.50 MByte": what is left of
// each limit that is switched on, divided by the days left in the month. Empty
// while no limit is on.
[[nodiscard]] std::string dailyBudgetText(const MonthStand& stand);
[[nodiscard]] std::string dailyBudgetText(Program& program);

// "Limit voraussichtlich erreicht am 05.01.": the day limitReachedOn gives, or empty
// when there is none.
[[nodiscard]] std::string limitDateText(const LimitStand& limit, const MonthStand& stand);
// The same day as "05.01.2027", for a report that is read beside other months.
[[nodiscard]] std::string limitDateWithYear(const LimitStand& limit, const MonthStand& stand);

// The text of an early warning: how much is used, how much is left, how much per day
// is left to the month's end, and the day the limit will be reached at this pace when
// that comes before the end.
struct WarningText {
    std::string title;
    std::string body;
};
enum class LimitKind { Time, Traffic };
[[nodiscard]] WarningText warningText(LimitKind kind, int threshold, const MonthStand& stand);

}  // namespace minzaro
