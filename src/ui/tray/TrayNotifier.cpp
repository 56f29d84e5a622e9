/*
 * Two ways to show a warning, each reporting through the callback whether it could: false, with
 * nothing shown, when its icon or window is out of sight, true once the text has been handed to
 * Qt.
 */
#include "ui/tray/TrayNotifier.h"

namespace minzaro::ui {

void TrayNotifier::notify(const std::string& title, const std::string& body, Shown shown) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !tray_.isVisible()) {
        shown(false);
        return;
    }
    tray_.showMessage(QString::fromStdString(title), QString::fromStdString(body),
                      QSystemTrayIcon::Warning, kShowMs);
    shown(true);
}

void WindowNoteNotifier::notify(const std::string& title, const std::string& body, Shown shown) {
    if (!window_.isVisible() || window_.isMinimized()) {
        shown(false);
        return;
    }
    window_.statusBar()->showMessage(QString::fromStdString(title + ": " + body), kShowMs);
    shown(true);
}

}  // namespace minzaro::ui
