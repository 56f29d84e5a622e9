#include "platform/linux/links/NetworkManagerMetered.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace minzaro {

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kDevicePrefix = QStringLiteral("/org/freedesktop/NetworkManager/Devices/");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// NetworkManager's NMMetered: yes, and a guess of yes (a mobile-broadband modem, a
// hotspot that says so over DHCP).
constexpr unsigned kMeteredYes = 1;
constexpr unsigned kMeteredGuessYes = 3;
// NMDeviceState: the device's connection is up.
constexpr unsigned kActivated = 100;

bool isMetered(unsigned value) {
    return value == kMeteredYes || value == kMeteredGuessYes;
}

// A method call that reaches NetworkManager only when it runs: the bus must not start
// it on the program's behalf.
QDBusMessage callToManager(const QString& path, const QString& interface, const QString& method) {
    auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setAutoStartService(false);
    return message;
}

}  // namespace

NetworkManagerMetered::NetworkManagerMetered(std::function<void()> changed)
    : changed_(std::move(changed)) {
    start(QDBusConnection::systemBus());
}

NetworkManagerMetered::NetworkManagerMetered(const QString& connectionName,
                                             std::function<void()> changed)
    : changed_(std::move(changed)) {
    start(QDBusConnection(connectionName));
}

NetworkManagerMetered::~NetworkManagerMetered() = default;

void NetworkManagerMetered::start(QDBusConnection bus) {
    bus_ = std::move(bus);
    // Without a system bus nothing is metered, as on a machine without NetworkManager.
    if (!bus_.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>(kService, bus_,
                                                     QDBusServiceWatcher::WatchForOwnerChange);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                ownerChanged(newOwner);
            });
    // Only the devices' own properties: the bus filters out the rest (a Wi-Fi network's
    // strength, a scan), which would wake the program all day for nothing.
    bus_.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"),
                 {kDeviceInterface}, QString(), this,
                 SLOT(devicePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    bus_.connect(kService, kManagerPath, kService, QStringLiteral("DeviceAdded"), this,
                 SLOT(deviceAdded(QDBusMessage)));
    bus_.connect(kService, kManagerPath, kService, QStringLiteral("DeviceRemoved"), this,
                 SLOT(deviceRemoved(QDBusMessage)));
    readDevices();
}

// A new NetworkManager knows nothing of the old one's devices; none that stopped
// leaves metered links behind.
void NetworkManagerMetered::ownerChanged(const QString& newOwner) {
    ++generation_;
    devices_.clear();
    publish();
    if (!newOwner.isEmpty()) readDevices();
}

void NetworkManagerMetered::readDevices() {
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(callToManager(kManagerPath, kService, QStringLiteral("GetDevices"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation = generation_](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // No NetworkManager (yet): its arrival is followed through its name.
                const QDBusPendingReply<QList<QDBusObjectPath>> reply = *call;
                if (generation != generation_ || reply.isError()) return;
                for (const QDBusObjectPath& path : reply.value())
                    readDevice(path.path());
            });
}

void NetworkManagerMetered::readDevice(const QString& path) {
    auto message = callToManager(path, kProperties, QStringLiteral("GetAll"));
    message << kDeviceInterface;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, generation = generation_](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QVariantMap> reply = *call;
                if (generation != generation_ || reply.isError()) return;
                apply(devices_[path], reply.value());
                publish();
            });
}

void NetworkManagerMetered::apply(Device& device, const QVariantMap& properties) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() == QLatin1String("Interface"))
            device.interface = it.value().toString();
        else if (it.key() == QLatin1String("IpInterface"))
            device.ipInterface = it.value().toString();
        else if (it.key() == QLatin1String("Metered"))
            device.metered = it.value().toUInt();
        else if (it.key() == QLatin1String("State"))
            device.state = it.value().toUInt();
    }
}

void NetworkManagerMetered::devicePropertiesChanged(const QString& interface,
                                                    const QVariantMap& changed,
                                                    const QStringList& invalidated,
                                                    const QDBusMessage& message) {
    if (interface != kDeviceInterface || !message.path().startsWith(kDevicePrefix)) return;
    const auto known = devices_.find(message.path());
    // A device first heard of through a change, or one whose values were dropped
    // without being sent, is read whole.
    if (known == devices_.end() || !invalidated.isEmpty()) {
        readDevice(message.path());
        return;
    }
    apply(known->second, changed);
    publish();
}

void NetworkManagerMetered::deviceAdded(const QDBusMessage& message) {
    const auto path = message.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.startsWith(kDevicePrefix)) readDevice(path);
}

void NetworkManagerMetered::deviceRemoved(const QDBusMessage& message) {
    devices_.erase(message.arguments().value(0).value<QDBusObjectPath>().path());
    publish();
}

// The link a device's traffic passes is its IP interface; a modem's own interface
// is only its control port.
void NetworkManagerMetered::publish() {
    MeteredLinks links;
    for (const auto& [path, device] : devices_) {
        if (!isMetered(device.metered)) continue;
        const QString& name = device.ipInterface.isEmpty() ? device.interface : device.ipInterface;
        if (name.isEmpty()) continue;
        links.metered.insert(name.toStdString());
        if (device.state == kActivated) links.active.insert(name.toStdString());
    }
    if (links == links_) return;
    links_ = std::move(links);
    if (changed_) changed_();
}

}  // namespace minzaro
