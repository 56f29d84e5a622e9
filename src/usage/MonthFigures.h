#pragma once

#include <cstdint>
#include <string>

#include "usage/MonthStand.h"

namespace minzaro {

// The month in figures: what "&Berechnen" shows, as its texts and as numbers, with
// the estimate to the month's end that its average per day gives.
struct MonthFigures {
    // The texts of the "Verbrauch" group, as "&Berechnen" would write them.
    std::string averageText;       // Durchschnit (h), so far this month
    std::string monthAverageText;  // over the whole month, "(0.40)"
    std::string hoursText;         // Gesamt (h)
    std::string amountText;        // Gesamt betrag
    std::string trafficText;       // Traffic ca.

    std::int64_t minutes = 0;
    long double hours = 0;  // as "Gesamt (h)" shows them
    std::int64_t cents = 0;
    long double bytes = 0;
    // The month's end at today's average per day.
    long double estimatedMinutes = 0;
    long double estimatedBytes = 0;

    MonthStand stand;
};

// Computed aside: the window's own "Verbrauch" labels keep what they show.
[[nodiscard]] MonthFigures monthFiguresOf(Program& program);

}  // namespace minzaro
