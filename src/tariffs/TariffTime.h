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

}  // namespace minzaro
