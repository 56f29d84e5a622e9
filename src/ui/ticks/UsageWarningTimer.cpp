/*
 * Checks the usage warnings and refreshes the tray's budget text on the timers' afterSecond
 * signal, so it needs no timer of its own.
 */
#include "ui/ticks/UsageWarningTimer.h"

#include "usage/UsageTexts.h"

namespace minzaro::ui {

UsageWarningTimer::UsageWarningTimer(Program& program, SettingsStore& settings, HandlerGuard& guard,
                                     Notifier& desktop, TrayIcon& tray, QMainWindow& window,
                                     MainTimers& timers)
    : program_(program),
      guard_(guard),
      tray_(tray),
      trayNotifier_(tray),
      windowNote_(window),
      trayOrWindow_(trayNotifier_, windowNote_),
      notifier_(desktop, trayOrWindow_),
      warnings_(program, settings, notifier_),
      afterSecond_(timers.afterSecond.connect([this] { everySecond(); })) {}

void UsageWarningTimer::everySecond() {
    // Both steps share one guarded run: if the check throws, the tray keeps its previous budget
    // text until a later call.
    guard_.run("UsageWarnings", [this] {
        warnings_.check();
        tray_.setBudgetText(dailyBudgetText(program_));
    });
}

}  // namespace minzaro::ui
