#include "platform/linux/links/HangUpNetworkManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariant>

namespace minzaro {

namespace {

constexpr int callTimeoutMs = 2000;
const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");

bool isReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

}  // namespace

QDBusConnection HangUpNetworkManager::bus() const {
    if (connectionName_.isEmpty()) return QDBusConnection::systemBus();
    return QDBusConnection(connectionName_);
}

QDBusMessage HangUpNetworkManager::call(const QString& destination, const QString& path,
                                        const QString& interface, const QString& method,
                                        const QVariantList& arguments) const {
    auto message = QDBusMessage::createMethodCall(destination, path, interface, method);
    message.setArguments(arguments);
    return bus().call(message, QDBus::Block, callTimeoutMs);
}

bool HangUpNetworkManager::running() const {
    if (!bus().isConnected()) return false;
    // Asking the bus first keeps a call from starting NetworkManager by activation.
    const auto reply =
        call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {service});
    return isReply(reply) && reply.arguments().constFirst().toBool();
}

bool HangUpNetworkManager::deactivate(const std::string& interfaceName) const {
    const auto device = call(service, managerPath, service, QStringLiteral("GetDeviceByIpIface"),
                             {QString::fromStdString(interfaceName)});
    if (!isReply(device)) return false;
    const auto devicePath = device.arguments().constFirst().value<QDBusObjectPath>();

    const auto property =
        call(service, devicePath.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"),
             {QStringLiteral("org.freedesktop.NetworkManager.Device"),
              QStringLiteral("ActiveConnection")});
    if (!isReply(property)) return false;
    const auto active = qvariant_cast<QDBusVariant>(property.arguments().constFirst())
                            .variant()
                            .value<QDBusObjectPath>();
    if (active.path().isEmpty() || active.path() == QStringLiteral("/")) return false;

    const auto done = call(service, managerPath, service, QStringLiteral("DeactivateConnection"),
                           {QVariant::fromValue(active)});
    return done.type() == QDBusMessage::ReplyMessage;
}

}  // namespace minzaro
