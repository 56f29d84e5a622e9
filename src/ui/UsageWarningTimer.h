#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/Notifier.h"
#include "platform/SettingsStore.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/TrayNotifier.h"
#include "usage/UsageWarnings.h"

namespace minzaro::ui {

// Runs the early warnings once a second, beside the limit watch: on the desktop's
// notification service, else as the tray icon's message; never in a box.
class UsageWarningTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    UsageWarningTimer(Program& program, SettingsStore& settings, HandlerGuard& guard,
                      Notifier& desktop, QSystemTrayIcon& tray);

private:
    HandlerGuard& guard_;
    TrayNotifier trayNotifier_;
    FallbackNotifier notifier_;
    UsageWarnings warnings_;
    QTimer timer_;
};

}  // namespace minzaro::ui
