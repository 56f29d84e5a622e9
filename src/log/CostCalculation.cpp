#include "log/CostCalculation.h"

#include "log/CostFigures.h"
#include "tariffs/TariffTime.h"

namespace minzaro {

bool StartInWindow(std::int64_t fromHours, std::int64_t fromMinutes, std::int64_t toHours,
                   std::int64_t toMinutes, std::int64_t startHours, std::int64_t startMinutes) {
    if (isWholeDay(fromHours, fromMinutes, toHours, toMinutes)) return true;
    const std::int64_t from = minuteOfDay(fromHours, fromMinutes);
    const std::int64_t to = minuteOfDay(toHours, toMinutes);
    const std::int64_t start = minuteOfDay(startHours, startMinutes);
    // Counted from the window's start: the start comes before the end. The end's own
    // minute belongs to the row that begins there; the split at a row's end opens the
    // new line in that minute.
    const std::int64_t sinceFrom = (start - from + kMinutesPerDay) % kMinutesPerDay;
    const std::int64_t length = (to - from + kMinutesPerDay) % kMinutesPerDay;
    return sinceFrom < length;
}

void showCostFigures(MainWindowFields& form, const LogFigures& log, TrackerState& state,
                     const TariffTable& table) {
    const CostTexts texts =
        costTextsOf(costFiguresOf(log, std::nullopt, state.dateText, state.billingDay, table));
    form.totalHours.setText(texts.hours);
    form.totalCost.setText(texts.amount);
    form.averageHours.setText(texts.average);
    form.averageToMonthEnd.setText(texts.monthAverage);
    if (texts.traffic) form.totalTraffic.setText(*texts.traffic);
}

}  // namespace minzaro
