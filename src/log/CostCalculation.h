#pragma once

#include <cstdint>

#include "log/LogFigures.h"
#include "model/MainWindowFields.h"
#include "model/TrackerState.h"
#include "tariffs/TariffTable.h"

namespace minzaro {

// True when a connection starting at start is charged by the tariff window from..to:
// the window holds its from-minute and not its to-minute, so that the part of a
// connection split at a row's end is charged by the row that begins there. A window
// may run over midnight (22:00 to 6:00). A window from 0:00 to 0:00 or to 24:00 is the
// whole day, as the tariff dialog takes it; other equal ends hold no minute, as the
// dialog counts them. Times beyond the day run on into the next one (24:00 is midnight).
[[nodiscard]] bool StartInWindow(std::int64_t fromHours, std::int64_t fromMinutes,
                                 std::int64_t toHours, std::int64_t toMinutes,
                                 std::int64_t startHours, std::int64_t startMinutes);

// "&Berechnen": hours, averages, amount and traffic of the memo's lines into the
// "Verbrauch" labels. Today is state.dateText.
void showCostFigures(MainWindowFields& form, const LogFigures& log, TrackerState& state,
                     const TariffTable& table);

}  // namespace minzaro
