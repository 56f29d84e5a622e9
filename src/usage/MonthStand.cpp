#include "usage/MonthStand.h"

#include <algorithm>

namespace minzaro {

int MonthStand::daysLeft() const {
    return std::clamp(daysInMonth - day + 1, 1, std::max(daysInMonth, 1));
}

void dayOfMonth(const std::string& dateText, int& day, int& daysInMonth, int billingDay) {
    const BillingPeriod period = billingPeriodOf(dateText, billingDay);
    day = period.day;
    daysInMonth = period.days;
}

MonthStand monthStandOf(Program& program) {
    TForm1& form1 = program.Form1;
    MonthStand stand;
    stand.period = billingPeriodOf(form1.state.DateText, form1.state.BillingDay);
    stand.day = stand.period.day;
    stand.daysInMonth = stand.period.days;

    const long double hours = program.AboutBox1.TimeLimitHours;
    stand.time.limit = hours * 60;
    stand.time.on = form1.state.TimeLimitOn == 1 && stand.time.limit > 0;
    stand.time.used = static_cast<long double>(form1.watch.minutesTotal());

    const long double mbyte = program.AboutBox3.TrafficLimitMByte;
    stand.traffic.limit = mbyte * 1024;
    stand.traffic.on = form1.state.TrafficLimitOn == 1 && stand.traffic.limit > 0;
    stand.traffic.used = form1.watch.trafficTotal();
    return stand;
}

}  // namespace minzaro
