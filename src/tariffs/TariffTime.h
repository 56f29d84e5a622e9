#pragma once

#include <cstdint>

namespace minzaro {

inline constexpr std::int64_t kMinutesPerDay = 1440;

// Minutes after midnight of a tariff time. A time beyond the day runs on into the
// next one, as a clock would: 24:00 is midnight and 8:75 is a quarter past nine.
[[nodiscard]] constexpr std::int64_t minuteOfDay(std::int64_t hours, std::int64_t minutes) {
    const std::int64_t total = (hours * 60 + minutes) % kMinutesPerDay;
    return total < 0 ? total + kMinutesPerDay : total;
}

// A window from 0:00 to 0:00, or from 0:00 to 24:00, covers the whole day: the
// tariff dialog, the cost calculation and the help text all take it so.
[[nodiscard]] constexpr bool isWholeDay(std::int64_t fromHours, std::int64_t fromMinutes,
                                        std::int64_t toHours, std::int64_t toMinutes) {
    const bool fromMidnight = fromHours == 0 && fromMinutes == 0;
    const bool toMidnight = toHours == 0 && toMinutes == 0;
    return fromMidnight && (toMidnight || toHours * 60 + toMinutes == kMinutesPerDay);
}

}  // namespace minzaro
