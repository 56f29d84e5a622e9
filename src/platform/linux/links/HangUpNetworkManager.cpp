/*
 * Asks NetworkManager over D-Bus to end the connection on one network interface, as a chain of
 * asynchronous calls. deactivate() prepares one callback per step and sends the first call; ask()
 * hands each answer to the next step, which either sends the following call or ends the chain with
 * false. The steps share the caller's callback through one shared pointer, and each path through
 * the chain calls it once.
 */
#include "platform/linux/links/HangUpNetworkManager.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QVariant>
#include <memory>
#include <utility>

namespace minzaro {

namespace {

const QString service = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");

// An error answer or one without arguments fails here, so callers may use constFirst() without a
// further check.
bool isReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// Sends the call and hands its answer (an error one after the timeout) to `then` on
// the calling thread's event loop.
void ask(QDBusConnection bus, const QString& destination, const QString& path,
         const QString& interface, const QString& method, const QVariantList& arguments,
         std::function<void(const QDBusMessage&)> then) {
    auto message = QDBusMessage::createMethodCall(destination, path, interface, method);
    message.setArguments(arguments);
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(message, HangUpNetworkManager::kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                         // The watcher is still emitting its signal here, so it is freed later and
                         // stays valid while `then` gets the reply.
                         finished->deleteLater();
                         then(finished->reply());
                     });
}

}  // namespace

QDBusConnection HangUpNetworkManager::bus() const {
    if (connectionName_.isEmpty()) return QDBusConnection::systemBus();
    // A name under which no connection was opened yields a disconnected object, which deactivate()
    // answers with false.
    return QDBusConnection(connectionName_);
}

// The bus is asked first whether NetworkManager is there, so that the call does not
// start it by activation; then the device of the interface, the connection active on
// it, and its deactivation, each on the answer before.
void HangUpNetworkManager::deactivate(const std::string& interfaceName,
                                      std::function<void(bool)> done) const {
    QDBusConnection connection = bus();
    if (!connection.isConnected()) {
        done(false);
        return;
    }
    auto finish = std::make_shared<std::function<void(bool)>>(std::move(done));
    const QString name = QString::fromStdString(interfaceName);

    // The steps are written last to first, since each captures the next. They hold copies and not
    // `this`, so the chain may outlive this object and interfaceName.
    auto deactivateActive = [connection, finish](const QDBusMessage& property) {
        if (!isReply(property)) return (*finish)(false);
        const auto active = qvariant_cast<QDBusVariant>(property.arguments().constFirst())
                                .variant()
                                .value<QDBusObjectPath>();
        // "/" is the D-Bus way of saying no object: the device has no active connection.
        if (active.path().isEmpty() || active.path() == QStringLiteral("/"))
            return (*finish)(false);
        ask(connection, service, managerPath, service, QStringLiteral("DeactivateConnection"),
            {QVariant::fromValue(active)}, [finish](const QDBusMessage& done) {
                (*finish)(done.type() == QDBusMessage::ReplyMessage);
            });
    };
    auto askActive = [connection, finish, deactivateActive](const QDBusMessage& device) {
        if (!isReply(device)) return (*finish)(false);
        const auto devicePath = device.arguments().constFirst().value<QDBusObjectPath>();
        ask(connection, service, devicePath.path(),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {QStringLiteral("org.freedesktop.NetworkManager.Device"),
             QStringLiteral("ActiveConnection")},
            deactivateActive);
    };
    auto askDevice = [connection, finish, name, askActive](const QDBusMessage& owned) {
        if (!isReply(owned) || !owned.arguments().constFirst().toBool()) return (*finish)(false);
        ask(connection, service, managerPath, service, QStringLiteral("GetDeviceByIpIface"), {name},
            askActive);
    };
    // Each of the four calls has its own timeout, so `done` may have to wait up to 4 * 2000 ms = 8
    // seconds.
    ask(connection, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {service},
        askDevice);
}

}  // namespace minzaro
