/*
 * Throws a problem text taken from the settings store inside guard.run, so that it goes the way of
 * a handler's exception; an empty text throws nothing.
 */
#include "ui/ticks/SettingsProblemReport.h"

#include <stdexcept>
#include <string>

namespace minzaro::ui {

void reportSettingsProblems(MainTimers& timers, SettingsStore& settings, HandlerGuard& guard) {
    timers.addAfterTick([&settings, &guard] {
        guard.run("Einstellungen", [&settings] {
            if (const std::string problem = settings.takeProblem(); !problem.empty())
                throw std::runtime_error(problem);
        });
    });
}

}  // namespace minzaro::ui
