#pragma once

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/UsageWindowData.h"

namespace minzaro::ui {

// What the "Statistik" window shows of the log and the limits as they stand now,
// with the export writing the log as it stands when the user exports it; its
// failures go to the guard's standard error display.
[[nodiscard]] UsageWindowData usageWindowDataOf(Program& program, HandlerGuard& guard);

}  // namespace minzaro::ui
