#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "log/BillingPeriod.h"

namespace minzaro {

// One log line as the usage figures count it: its time and traffic read as the
// limit watch reads them, so that the per-day figures add up to the watch's sums.
struct UsageLine {
    std::optional<CalendarDate> date;  // none when field 1 is no day.month.year
    std::string start;                 // the logged time texts, empty when missing
    std::string end;
    std::int64_t minutes = 0;
    long double bytes = 0;  // the log's KByte are 1024 bytes
};

[[nodiscard]] UsageLine usageLineOf(const std::string& line);

}  // namespace minzaro
