#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minzaro {

struct CalendarDate {
    int day = 0;
    int month = 0;
    int year = 0;  // four digits: a logged two-digit year 25 is 2025

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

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

// Day, month and year of a date text (14.12.2025, or 14.12.25); none when it is not one.
[[nodiscard]] std::optional<CalendarDate> calendarDateOf(const std::string& dateText);

}  // namespace minzaro
