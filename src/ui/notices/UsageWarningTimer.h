#pragma once

#include <QObject>

#include "model/Signal.h"
#include "platform/Notifier.h"
#include "platform/SettingsStore.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/ticks/MainTimers.h"
#include "ui/tray/TrayIcon.h"
#include "ui/tray/TrayNotifier.h"
#include "usage/UsageWarnings.h"

namespace minzaro::ui {

// Runs the early warnings once a second, beside the limit watch and in its wake-up: on
// the desktop's notification service, else as the tray icon's message, else as a note
// in the open window; never in a box.
// The tray icon's tooltip shows the daily budget that is left.
class UsageWarningTimer : public QObject {
    Q_OBJECT
public:
    UsageWarningTimer(Program& program, SettingsStore& settings, HandlerGuard& guard,
                      Notifier& desktop, TrayIcon& tray, QMainWindow& window, MainTimers& timers);
    ~UsageWarningTimer() override;
    UsageWarningTimer(const UsageWarningTimer&) = delete;
    UsageWarningTimer& operator=(const UsageWarningTimer&) = delete;

private:
    void everySecond();

    Program& program_;
    HandlerGuard& guard_;
    TrayIcon& tray_;
    TrayNotifier trayNotifier_;
    WindowNoteNotifier windowNote_;
    FallbackNotifier trayOrWindow_;
    FallbackNotifier notifier_;
    UsageWarnings warnings_;
    Connection afterSecond_;
};

}  // namespace minzaro::ui
