#pragma once

#include <cstdint>
#include <string_view>

namespace minzaro {

// 0 Saturday, 1 Sunday, 2 Monday ... 6 Friday, by the program's congruence.
[[nodiscard]] std::int32_t WeekdayOf(std::int32_t day, std::int32_t month, std::int32_t year);

// Days of the month named by the texts of a date; never 0.
[[nodiscard]] std::uint8_t DaysOfMonth(std::string_view month, std::string_view year);

}  // namespace minzaro
