/*
 * Answers from a tariff row's own fields whether it applies on a weekday and whether its window
 * ends at a given clock minute.
 */
#include "tariffs/TariffTable.h"

#include <algorithm>

namespace minzaro {

bool TariffRow::appliesOn(int weekday) const {
    // An unticked slot holds -1: a weekday outside 0..6 must not match it.
    if (weekday < 0 || weekday > 6) return false;
    return Active == 1 &&
           std::find(WeekdaySlot.begin(), WeekdaySlot.end(), weekday) != WeekdaySlot.end();
}

RowBoundary boundaryOf(const TariffRow& row, int weekday, std::string_view boundary) {
    const int yesterday = (weekday + 6) % 7;
    // Tested before today's weekday, as the row may not apply today: on Sunday (1), yesterday is 7
    // % 7 = 0, Saturday.
    if (row.ToText == "24:00" && boundary == "00:00" && row.appliesOn(yesterday)) {
        return RowBoundary::AtEnd;
    }
    if (!row.appliesOn(weekday)) return RowBoundary::NotToday;
    return row.ToText == boundary ? RowBoundary::AtEnd : RowBoundary::NotAtEnd;
}

}  // namespace minzaro
