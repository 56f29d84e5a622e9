#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "log/EntryFigures.h"
#include "log/LogFigures.h"
#include "tariffs/TariffTable.h"

namespace minzaro {

// The log's figures for "&Berechnen" as numbers: what the "Verbrauch" labels show,
// before they are written as texts. Only the lines of today's month (or billing
// period) count.
struct CostFigures {
    long double hours = 0;              // Gesamt (h)
    long double minutes = 0;            // the same time in minutes
    long double cents = 0;              // Gesamt betrag, unrounded
    long double averageHours = 0;       // Durchschnit (h) per day so far
    long double monthAverageHours = 0;  // per day over the whole month or period
    long double trafficBytes = 0;       // Traffic ca.

    // The amount in whole cents as its label shows it: rounded as every figure the
    // user sees is rounded, so that a report and the window never differ by a cent.
    [[nodiscard]] std::int64_t shownCents() const;
    // The hours as their label shows them, to two places.
    [[nodiscard]] long double shownHours() const;
};

// The figures as the labels show them. Below one KByte the traffic label keeps the
// text it had, so there is no traffic text.
struct CostTexts {
    std::string average;                 // "Durchschnit (h):"
    std::string monthAverage;            // the same to the month's end, in brackets
    std::string hours;                   // "Gesamt (h):"
    std::string amount;                  // "Gesamt betrag:"
    std::optional<std::string> traffic;  // "Traffic ca." of "Verbrauch"
};

// The figures of the lines of today's month (or, with a billing day, of its billing
// period) at the tariff table's prices. Today is dateText.
[[nodiscard]] CostFigures costFiguresOf(const std::vector<std::string>& lines,
                                        const std::string& dateText, int billingDay,
                                        const TariffTable& table);

// The same from the figures kept beside the memo, the connection under way after them
// when there is one.
[[nodiscard]] CostFigures costFiguresOf(const LogFigures& log,
                                        const std::optional<EntryFigures>& open,
                                        const std::string& dateText, int billingDay,
                                        const TariffTable& table);

// The same from the figures of log lines taken apart already.
[[nodiscard]] CostFigures costFiguresOf(std::span<const EntryFigures> entries,
                                        const std::optional<EntryFigures>& open,
                                        const std::string& dateText, int billingDay,
                                        const TariffTable& table);

[[nodiscard]] CostTexts costTextsOf(const CostFigures& figures);

}  // namespace minzaro
