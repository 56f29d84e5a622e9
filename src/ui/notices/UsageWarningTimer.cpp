/*
 * Runs the warnings' check and the tooltip update on the timers' afterSecond signal, under the
 * guard. Two nested fallback notifiers join the three ways of telling, and the limit watch borrows
 * the same chain while this object lives.
 */
#include "ui/notices/UsageWarningTimer.h"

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
      afterSecond_(timers.afterSecond.connect([this] { everySecond(); })) {
    // A limit that holds tells of the connections it ends the way the warnings do.
    program_.tracker.watch.setNotifier(&notifier_);
}

// The watch holds a bare pointer to the member notifier_, so it is cleared before the members are
// destroyed.
UsageWarningTimer::~UsageWarningTimer() {
    program_.tracker.watch.setNotifier(nullptr);
}

void UsageWarningTimer::everySecond() {
    guard_.run("UsageWarnings", [this] {
        warnings_.check();
        const std::string& hold = program_.tracker.watch.holdText();
        const std::string budget = dailyBudgetText(program_);
        // The line break goes in only when both texts exist; otherwise the sum is just the one
        // that is there.
        tray_.setBudgetText(hold.empty() || budget.empty() ? budget + hold : budget + '\n' + hold);
    });
}

}  // namespace minzaro::ui
