#pragma once

#include <QMainWindow>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include "platform/Notifier.h"

namespace minzaro::ui {

// The tray icon's balloon message: where the desktop has no notification service and
// the icon stands in the notification area (the window is hidden to it).
class TrayNotifier : public Notifier {
public:
    static constexpr int kShowMs = 15000;

    explicit TrayNotifier(QSystemTrayIcon& tray) : tray_(tray) {}

    void notify(const std::string& title, const std::string& body, Shown shown) override;

private:
    QSystemTrayIcon& tray_;
};

// A note in the open window's status bar: the last way, where neither the desktop nor
// the notification area can show a message. It never interrupts, as a box would.
class WindowNoteNotifier : public Notifier {
public:
    static constexpr int kShowMs = 60000;

    explicit WindowNoteNotifier(QMainWindow& window) : window_(window) {}

    void notify(const std::string& title, const std::string& body, Shown shown) override;

private:
    QMainWindow& window_;
};

}  // namespace minzaro::ui
