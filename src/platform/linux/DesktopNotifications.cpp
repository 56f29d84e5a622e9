#include "platform/linux/DesktopNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace minzaro {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// How long the desktop shows the message: its own choice.
constexpr int kDesktopDefaultTimeout = -1;

}  // namespace

bool DesktopNotifications::notify(const std::string& title, const std::string& body) {
    if (!bus_) bus_ = QDBusConnection::sessionBus();
    if (!bus_->isConnected()) return false;
    // A service that is neither running nor startable would only answer with an error
    // after the bus has tried; asking first keeps the tick from waiting.
    QDBusConnectionInterface* busInterface = bus_->interface();
    if (busInterface != nullptr && !busInterface->isServiceRegistered(kService).value() &&
        !busInterface->activatableServiceNames().value().contains(kService)) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Minzaro") << quint32{0} << QStringLiteral("dialog-information")
         << QString::fromStdString(title) << QString::fromStdString(body) << QStringList{}
         << QVariantMap{} << qint32{kDesktopDefaultTimeout};
    const QDBusMessage reply = bus_->call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace minzaro
