#include "usage/MonthFigures.h"

#include <cmath>

#include "log/CostFigures.h"
#include "model/MainForm.h"

namespace minzaro {

MonthFigures monthFiguresOf(Program& program) {
    const TForm1& form1 = program.Form1;
    const CostFigures costs = costFiguresOf(form1.form.Memo1.items(), form1.state.DateText,
                                            form1.state.BillingDay, program.AboutBox2.table());
    const CostTexts texts = costTextsOf(costs);

    MonthFigures figures;
    figures.averageText = texts.average;
    figures.monthAverageText = texts.monthAverage;
    figures.hoursText = texts.hours;
    figures.amountText = texts.amount;
    // Below one KByte the label shows what it shows before its first "&Berechnen".
    const MainForm fresh;
    figures.trafficText = texts.traffic.value_or(fresh.Label33.text());
    figures.hours = costs.shownHours();
    figures.cents = costs.shownCents();

    figures.stand = monthStandOf(program);
    figures.minutes = std::llround(figures.stand.time.used);
    figures.bytes = figures.stand.traffic.used * 1024;
    const long double share =
        static_cast<long double>(figures.stand.daysInMonth) / figures.stand.day;
    figures.estimatedMinutes = static_cast<long double>(figures.minutes) * share;
    figures.estimatedBytes = figures.bytes * share;
    return figures;
}

}  // namespace minzaro
