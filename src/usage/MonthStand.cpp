#include "usage/MonthStand.h"

#include <algorithm>

#include "log/Calendar.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"

namespace minzaro {

int MonthStand::daysLeft() const {
    return std::clamp(daysInMonth - day + 1, 1, std::max(daysInMonth, 1));
}

void dayOfMonth(const std::string& dateText, int& day, int& daysInMonth) {
    FieldArray fields;
    SplitFields(dateText, '.', fields);
    daysInMonth = DaysOfMonth(fields.field(2), fields.field(3));
    day = std::clamp(leadingNumber(fields.field(1)), 1, daysInMonth);
}

MonthStand monthStandOf(Program& program) {
    TForm1& form1 = program.Form1;
    MonthStand stand;
    dayOfMonth(form1.state.DateText, stand.day, stand.daysInMonth);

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
