#pragma once

#include <QSystemTrayIcon>

#include "platform/Notifier.h"

namespace minzaro::ui {

// The tray icon's balloon message: where the desktop has no notification service.
class TrayNotifier : public Notifier {
public:
    static constexpr int kShowMs = 15000;

    explicit TrayNotifier(QSystemTrayIcon& tray) : tray_(tray) {}

    bool notify(const std::string& title, const std::string& body) override;

private:
    QSystemTrayIcon& tray_;
};

}  // namespace minzaro::ui
