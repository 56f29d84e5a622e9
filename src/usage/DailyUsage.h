#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace minzaro {

struct DayUsage {
    int day = 0;
    std::int64_t minutes = 0;
    long double bytes = 0;
};

// The month of the date text day by day, from the 1st to its last day: the time
// and traffic of the log lines dated in that month. Lines of other months and
// lines without a date count in none of the days.
[[nodiscard]] std::vector<DayUsage> dailyUsage(const std::vector<std::string>& lines,
                                               const std::string& dateText);

}  // namespace minzaro
