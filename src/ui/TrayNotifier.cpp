/*
 * Shows a notice as the tray icon's warning balloon, or returns false without showing anything
 * when the desktop offers no system tray.
 */
#include "ui/TrayNotifier.h"

namespace minzaro::ui {

bool TrayNotifier::notify(const std::string& title, const std::string& body) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    tray_.showMessage(QString::fromStdString(title), QString::fromStdString(body),
                      QSystemTrayIcon::Warning, kShowMs);
    return true;
}

}  // namespace minzaro::ui
