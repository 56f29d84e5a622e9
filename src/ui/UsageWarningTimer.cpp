#include "ui/UsageWarningTimer.h"

namespace minzaro::ui {

UsageWarningTimer::UsageWarningTimer(Program& program, SettingsStore& settings, HandlerGuard& guard,
                                     Notifier& desktop, QSystemTrayIcon& tray)
    : guard_(guard),
      trayNotifier_(tray),
      notifier_(desktop, trayNotifier_),
      warnings_(program, settings, notifier_) {
    connect(&timer_, &QTimer::timeout, this,
            [this] { guard_.run("UsageWarnings", [this] { warnings_.check(); }); });
    timer_.start(kIntervalMs);
}

}  // namespace minzaro::ui
