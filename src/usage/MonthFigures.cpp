#include "usage/MonthFigures.h"

#include <cmath>

#include "log/CostFigures.h"
#include "log/EntryFigures.h"
#include "log/LogEntry.h"
#include "model/MainWindowFields.h"
#include "model/TextForms.h"
#include "model/TrafficText.h"

namespace minzaro {

std::optional<std::string> openConnectionLine(const TForm1& form1) {
    if (form1.state.EntryOpen != 1) return {};
    const LogEntry open = LogEntry::parse(form1.form.Edit3.text());
    // Seconds of a started minute are left out: the limit watch counts whole minutes
    // while the connection runs, and these figures stand beside its sums.
    const Duration whole{form1.state.ClockHours, form1.state.ClockMinutes};
    return LogEntry::format(OpenEntry(open.date, open.start), form1.state.TimeText, whole,
                            TrafficText(form1.state.TrafficTotal));
}

std::vector<std::string> linesWithOpenConnection(const TForm1& form1) {
    std::vector<std::string> lines = form1.form.Memo1.items();
    if (std::optional<std::string> open = openConnectionLine(form1)) lines.push_back(*open);
    return lines;
}

MonthFigures monthFiguresOf(const MonthValues& values) {
    MonthFigures figures;
    std::optional<EntryFigures> open;
    if (values.open) {
        figures.openLine = values.open->line;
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
    const MainForm fresh;
    figures.trafficText = texts.traffic.value_or(fresh.Label33.text());
    figures.hours = costs.shownHours();
    figures.cents = costs.shownCents();

    figures.stand = monthStandOf(values);
    figures.minutes = std::llround(figures.stand.time.used);
    figures.bytes = figures.stand.traffic.used * 1024;
    const long double share = figures.stand.shareToEnd();
    figures.estimatedMinutes = static_cast<long double>(figures.minutes) * share;
    figures.estimatedBytes = figures.bytes * share;
    figures.estimatedCents = std::llround(static_cast<long double>(figures.cents) * share);
    return figures;
}

MonthValues monthValuesOf(Program& program, std::vector<EntryFigures>& entries) {
    const TForm1& form1 = program.Form1;
    const LogFigures& log = form1.logFile.figures();
    entries.clear();
    entries.reserve(log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        entries.push_back(log.at(i));
    MonthValues values;
    values.entries = entries;
    if (std::optional<std::string> line = openConnectionLine(form1)) {
        values.open = OpenConnection{
            std::move(*line), form1.state.ClockMinutes + std::int64_t{form1.state.ClockHours} * 60,
            form1.state.TrafficTotal, form1.watch.openEntryCounts()};
    }
    values.dateText = form1.state.DateText;
    values.billingDay = form1.state.BillingDay;
    values.limits = {form1.state.TimeLimitOn == 1, program.AboutBox1.TimeLimitHours,
                     form1.state.TrafficLimitOn == 1, program.AboutBox3.TrafficLimitMByte};
    values.tariffs = program.AboutBox2.table();
    return values;
}

MonthFigures monthFiguresOf(Program& program) {
    std::vector<EntryFigures> entries;
    return monthFiguresOf(monthValuesOf(program, entries));
}

}  // namespace minzaro
