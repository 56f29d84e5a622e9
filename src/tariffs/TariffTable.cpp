#include "tariffs/TariffTable.h"

#include <algorithm>

namespace minzaro {

bool TariffRow::appliesOn(int weekday) const {
    return Active == 1 && std::find(WeekdaySlot.begin(), WeekdaySlot.end(), weekday) != WeekdaySlot.end();
}

}  // namespace minzaro
