#pragma once

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/statistik/UsageWindowData.h"

namespace minzaro::ui {

// What the "Statistik" window shows of the log and the limits as they stand now:
// period 0 the lines the limit watch counts, 1, 2, ... the billing periods (or
// without a billing day the calendar months) before. The export writes the log as
// it stands when the user exports it; its failures go to the guard's standard
// error display.
[[nodiscard]] UsageWindowData usageWindowDataOf(Program& program, HandlerGuard& guard,
                                                int period = 0);

}  // namespace minzaro::ui
