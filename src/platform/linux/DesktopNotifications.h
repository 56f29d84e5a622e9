#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>
#include <utility>

#include "platform/Notifier.h"

namespace minzaro {

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus. Without a session bus or a service on it, notify() says so at once
// rather than waiting, so that a caller can fall back. The session bus is joined at
// the first message, so that a program that never warns keeps no bus connection.
class DesktopNotifications : public Notifier {
public:
    static constexpr int kCallTimeoutMs = 2000;

    DesktopNotifications() = default;  // the session bus
    explicit DesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool notify(const std::string& title, const std::string& body) override;

private:
    std::optional<QDBusConnection> bus_;
};

}  // namespace minzaro
