#include "log/Calendar.h"

namespace minzaro {

// (Being built with the tariff work.)
std::int32_t WeekdayOf(std::int32_t, std::int32_t, std::int32_t) { return -1; }

std::uint8_t DaysOfMonth(std::string_view, std::string_view) { return 1; }

}  // namespace minzaro
