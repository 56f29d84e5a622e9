/*
 * Turns the running program's state into the month's texts, numbers and estimates. The work has
 * two steps: monthValuesOf gathers the inputs from the tracker and the tariff dialog, and
 * monthFiguresOf computes from those values without touching the program. The open connection is
 * written as a log line first, so that it can be parsed and counted like a logged one.
 */
#include "usage/MonthFigures.h"

#include <cmath>

#include "log/CostFigures.h"
#include "log/EntryFigures.h"
#include "log/LogEntry.h"
#include "model/MainWindowFields.h"
#include "model/TextForms.h"
#include "model/TrafficText.h"

namespace minzaro {

std::optional<std::string> openConnectionLine(const Tracker& tracker) {
    if (!tracker.state.entryOpen) return {};
    // Only the date and start come from the open entry; end, duration and traffic come from the
    // tracker's current state.
    const LogEntry open = LogEntry::parse(tracker.state.openEntry);
    // Seconds of a started minute are left out: the limit watch counts whole minutes
    // while the connection runs, and these figures stand beside its sums.
    const Duration whole{tracker.state.clockHours, tracker.state.clockMinutes};
    return LogEntry::format(OpenEntry(open.date, open.start), tracker.state.timeText, whole,
                            TrafficText(tracker.state.trafficTotal));
}

std::vector<std::string> linesWithOpenConnection(const Tracker& tracker) {
    // A copy of the log's lines, so the open connection is appended here without entering the
    // form's log.
    std::vector<std::string> lines = tracker.form.logLines.items();
    if (std::optional<std::string> open = openConnectionLine(tracker)) lines.push_back(*open);
    return lines;
}

MonthFigures monthFiguresOf(const MonthValues& values) {
    MonthFigures figures;
    std::optional<EntryFigures> open;
    if (values.open) {
        figures.openLine = values.open->line;
        // Read back from its text, so the open connection passes through the same parsing as other
        // entry lines.
        open = EntryFigures::of(values.open->line);
    }
    const CostFigures costs =
        costFiguresOf(values.entries, open, values.dateText, values.billingDay, values.tariffs);
    const CostTexts texts = costTextsOf(costs);

    figures.averageText = texts.average;
    figures.monthAverageText = texts.monthAverage;
    figures.hoursText = texts.hours;
    figures.amountText = texts.amount;
    // Below one KByte the label shows what it shows before its first "&Berechnen".
    figures.trafficText = texts.traffic.value_or(kNoTotalTraffic);
    figures.hours = costs.shownHours();
    figures.cents = costs.shownCents();

    figures.stand = monthStandOf(values);
    figures.minutes = std::llround(figures.stand.time.used);
    // The stand holds KByte: 2048 used become 2097152 bytes.
    figures.bytes = figures.stand.traffic.used * 1024;
    // One factor serves all three estimates. On day 10 of 30 it is 3, so 600 minutes are estimated
    // as 1800.
    const long double share = figures.stand.shareToEnd();
    figures.estimatedMinutes = static_cast<long double>(figures.minutes) * share;
    figures.estimatedBytes = figures.bytes * share;
    figures.estimatedCents = std::llround(static_cast<long double>(figures.cents) * share);
    return figures;
}

// Fills the caller's vector, dropping what it held, and hands it on in the values. The caller's
// vector should live as long as the values are in use, as it does in monthFiguresOf below.
MonthValues monthValuesOf(Program& program, std::vector<EntryFigures>& entries) {
    const Tracker& tracker = program.tracker;
    const LogFigures& log = tracker.logFile.figures();
    entries.clear();
    entries.reserve(log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        entries.push_back(log.at(i));
    MonthValues values;
    values.entries = entries;
    if (std::optional<std::string> line = openConnectionLine(tracker)) {
        // Hours are widened before the multiplication; 2 hours and 5 minutes give 125.
        values.open =
            OpenConnection{std::move(*line),
                           tracker.state.clockMinutes + std::int64_t{tracker.state.clockHours} * 60,
                           tracker.state.trafficTotal, tracker.watch.openEntryCounts()};
    }
    values.dateText = tracker.state.dateText;
    values.billingDay = tracker.state.billingDay;
    const Limits& limits = tracker.watch.limits();
    values.limits = {limits.time.on, limits.time.value, limits.traffic.on, limits.traffic.value};
    values.tariffs = program.tariffDialog.table();
    return values;
}

MonthFigures monthFiguresOf(Program& program) {
    std::vector<EntryFigures> entries;
    return monthFiguresOf(monthValuesOf(program, entries));
}

}  // namespace minzaro
