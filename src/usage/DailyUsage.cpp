#include "usage/DailyUsage.h"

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
    if (!month) return days;
    for (const std::string& line : lines) {
        const UsageLine usage = usageLineOf(line);
        if (!usage.date || usage.date->month != month->month || usage.date->year != month->year)
            continue;
        if (usage.date->day > daysInMonth) continue;
        DayUsage& day = days[static_cast<std::size_t>(usage.date->day - 1)];
        day.minutes += usage.minutes;
        day.bytes += usage.bytes;
    }
    return days;
}

}  // namespace minzaro
