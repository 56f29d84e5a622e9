#pragma once

#include <cstdint>
#include <string_view>

#include "log/LogEntry.h"

namespace minzaro {

// What the month's figures read of one log line, taken apart once: the limit watch's
// sums and the costs count from it, so a line is parsed when it is loaded or logged,
// not at every count.
struct EntryFigures {
    long double kbyte = 0;  // a line without traffic counts 0 KByte
    // The line's date when it reads as one (day 0: none), the period it counts in.
    int day = 0, month = 0, year = 0;
    // The date's and the start's leading numbers, as the tariff rows read them.
    std::int32_t weekday = 0;
    std::int32_t startHours = 0;
    std::int32_t startMinutes = 0;
    // The duration's fields as whole numbers (the limit watch's sum) ...
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    // ... and as the costs take them: 8-bit, a part that is no number counting 0.
    std::uint8_t costHours = 0;
    std::uint8_t costMinutes = 0;

    [[nodiscard]] bool hasDate() const { return day != 0; }

    // The figures of a line, from its parse where the caller has one.
    [[nodiscard]] static EntryFigures of(std::string_view line);
    [[nodiscard]] static EntryFigures of(std::string_view line, const LineFields& parsed);
};

}  // namespace minzaro
