#include "tariffs/TariffTable.h"

#include <algorithm>

namespace minzaro {

bool TariffRow::appliesOn(int weekday) const {
    // An unticked slot holds -1: a weekday outside 0..6 must not match it.
    if (weekday < 0 || weekday > 6) return false;
    return Active == 1 &&
           std::find(WeekdaySlot.begin(), WeekdaySlot.end(), weekday) != WeekdaySlot.end();
}

}  // namespace minzaro
