/*
 * Checks the usage warnings and renews the tray tooltip's budget line in a callback added to the
 * main timers.
 */
#include "ui/UsageWarningTimer.h"

#include "usage/UsageTexts.h"

namespace minzaro::ui {

UsageWarningTimer::UsageWarningTimer(Program& program, SettingsStore& settings,
                                     HandlerGuard& guard, Notifier& desktop, TrayIcon& tray,
                                     MainTimers& timers)
    : program_(program),
      guard_(guard),
      tray_(tray),
      trayNotifier_(tray),
      notifier_(desktop, trayNotifier_),
      warnings_(program, settings, notifier_) {
    timers.addAfterSecond([this] { everySecond(); });
}

void UsageWarningTimer::everySecond() {
    // Both steps share one guarded run: if the check throws, the budget text keeps its previous
    // value.
    guard_.run("UsageWarnings", [this] {
        warnings_.check();
        tray_.setBudgetText(dailyBudgetText(program_));
    });
}

}  // namespace minzaro::ui
