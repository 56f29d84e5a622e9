/*
 * Subscribes to the timers' afterTick signal and hands what takeProblem() returns to the guard's
 * reporting.
 */
#include "ui/notices/SettingsProblemReport.h"

namespace minzaro::ui {

SettingsProblemReport::SettingsProblemReport(MainTimers& timers, SettingsStore& settings,
                                             HandlerGuard& guard)
    : afterTick_(timers.afterTick.connect([&settings, &guard] {
          guard.runReporting("Einstellungen", [&settings] { return settings.takeProblem(); });
      })) {}

}  // namespace minzaro::ui
