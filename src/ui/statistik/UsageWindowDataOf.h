#pragma once

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/statistik/UsageWindowData.h"

namespace minzaro::ui {

// The traffic axis's unit: MByte up to 1 GByte, GByte from there on, so that its
// labels stay short.
struct TrafficUnit {
    QString name;
    long double bytes = 0;  // in one unit
};
[[nodiscard]] TrafficUnit trafficUnitFor(long double topBytes);

// What the "Statistik" window shows of the log and the limits as they stand now:
// period 0 the lines the limit watch counts, 1, 2, ... the billing periods (or
// without a billing day the calendar months) before. The export writes the log as
// it stands when the user exports it; its failures go to the guard's standard
// error display.
// The connection under way counts in the current choice's figures and its day's bar,
// as it counts in the limit watch's sums; the data's revision then changes every ten
// seconds, so that an open window follows it. The limit stands in every choice's
// chart, an earlier one's too, so that a period that is over compares with it.
[[nodiscard]] UsageWindowData usageWindowDataOf(Program& program, HandlerGuard& guard,
                                                int period = 0);

}  // namespace minzaro::ui
