#pragma once

#include <QLabel>
#include <QMainWindow>

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/ticks/MainTimers.h"
#include "ui/tray/TrayIcon.h"
#include "ui/windows/Bind.h"

namespace minzaro::ui {

// The main window "Minzaro  V 1.3": a view of the main window's model. Its timers
// drive the tick, the clock and the traffic meter; a user's edit of a control asks
// for a tick; every call into the logic goes through the handler guard.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Program& program, HandlerGuard& guard);

    // Hides the window to the notification area, where the desktop has one.
    void minimizeToTray();
    [[nodiscard]] TrayIcon& trayIcon() { return tray_; }
    // A left click on the icon brings the window back; other clicks do nothing.
    void restoreFromTray(QSystemTrayIcon::ActivationReason reason);
    [[nodiscard]] MainTimers& timers() { return timers_; }
    // The desktop asks for the program's data before a logout or shutdown; no box may
    // hold it up, so the list's unsaved entries wait in the settings instead.
    void sessionEnds();
    // For the dialogs' controls: a user's edit there asks for a tick too.
    [[nodiscard]] Binding binding() {
        return {guard_, [this] { timers_.requestTick(); }};
    }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildMenu();
    void buildStatusBar();
    QLabel* label(QWidget* parent, const char* text, int x, int y);
    QLabel* label(QWidget* parent, TextField& field, int x, int y, int width = 90);
    void guarded(const char* name, const std::function<void()>& handler);

    Program& program_;
    Tracker& tracker_;
    HandlerGuard& guard_;
    MainTimers timers_;
    TrayIcon tray_;
    bool paintHeld_ = false;
};

}  // namespace minzaro::ui
