#pragma once

#include "tariffs/TariffTable.h"
#include "tracking/MainForm.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// "&Berechnen": hours, averages, amount and traffic of the memo's lines into the
// "Verbrauch" labels. (Being built with the tariff work.)
inline void Button1Click(MainForm&, TrackerState&, const TariffTable&) {}

}  // namespace minzaro
