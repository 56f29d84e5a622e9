#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "usage/MonthStand.h"

namespace minzaro {

// The month in figures: what "&Berechnen" shows, as its texts and as numbers, with
// the estimate to the month's end that its average per day gives. The connection
// under way counts in all of them, as it does in the limit watch's sums, so that no
// figure leaves out what another includes.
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
    std::int64_t estimatedCents = 0;
    // The connection under way, as the log line it would be now, when one is.
    std::optional<std::string> openLine;

    MonthStand stand;
};

// The connection under way as the log line it would become if it closed now: its
// whole minutes, as the limit watch counts them, and the meter's traffic. None while
// no entry is open.
[[nodiscard]] std::optional<std::string> openConnectionLine(const Tracker& tracker);

// The log's lines and, after them, the connection under way.
[[nodiscard]] std::vector<std::string> linesWithOpenConnection(const Tracker& tracker);

// The month's figures from their values alone.
[[nodiscard]] MonthFigures monthFiguresOf(const MonthValues& values);

// The values of the running program: the memo's figures, the connection under way,
// the dialogs' limits and tariffs.
[[nodiscard]] MonthValues monthValuesOf(Program& program, std::vector<EntryFigures>& entries);

// Computed aside: the window's own "Verbrauch" labels keep what they show.
[[nodiscard]] MonthFigures monthFiguresOf(Program& program);

}  // namespace minzaro
