#include "usage/MonthFigures.h"

#include <cmath>

#include "log/CostCalculation.h"
#include "model/NumberReading.h"

namespace minzaro {

MonthFigures monthFiguresOf(Program& program) {
    MainForm aside;
    aside.Memo1.assign(program.Form1.form.Memo1.items());
    TrackerState asideState;
    asideState.DateText = program.Form1.state.DateText;
    asideState.BillingDay = program.Form1.state.BillingDay;
    Button1Click(aside, asideState, program.AboutBox2.table());

    MonthFigures figures;
    figures.averageText = aside.Label7.text();
    figures.monthAverageText = aside.Label8.text();
    figures.hoursText = aside.Label9.text();
    figures.amountText = aside.Label10.text();
    figures.trafficText = aside.Label33.text();
    figures.cents = std::llround(readDecimal(aside.Label10.text()).value * 100);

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
