#pragma once

#include <cstdint>

#include "log/EntryFigures.h"

namespace minzaro {

// What the limit watch adds up of the log's lines: their KByte and their duration's
// fields as whole numbers. The report counts with the same sums, so that it and the
// watch never differ on a line.
struct LimitSums {
    long double kbyte = 0;  // a line without traffic counts 0 KByte
    std::int64_t hours = 0;
    std::int64_t minutes = 0;

    void add(const EntryFigures& entry) {
        kbyte += entry.kbyte;
        hours += entry.hours;
        minutes += entry.minutes;
    }
    [[nodiscard]] std::int64_t totalMinutes() const { return hours * 60 + minutes; }
};

}  // namespace minzaro
