#include "platform/linux/links/NetworkManagerMetered.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>
#include <optional>

#include "platform/ConnectionSource.h"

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

// The kernel's links by name, as the notifications since the last reading left them;
// none when the list cannot be read, and the holds then wait for a reading that works.
std::optional<std::map<QString, NetworkManagerMetered::KernelLink>>
NetworkManagerMetered::kernelLinks() {
    std::map<QString, KernelLink> links;
    try {
        kernel_.forEach([&](const ConnectionLink& link) {
            links[QString::fromUtf8(link.name.data(), static_cast<qsizetype>(link.name.size()))] =
                KernelLink{link.upTerm != 0, link.index, link.upTerm};
        });
    } catch (const ERasError&) {
        followKernel();
        return std::nullopt;
    }
    followKernel();
    return links;
}

// A failed reading closes the socket, and the next one opens another.
void NetworkManagerMetered::followKernel() {
    const int socket = kernel_.notificationSocket();
    if (kernelChanges_ && kernelChanges_->socket() == socket) return;
    kernelChanges_.reset();
    if (socket < 0) return;
    kernelChanges_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(kernelChanges_.get(), &QSocketNotifier::activated, this, [this] {
        // Taken whole, so that the socket is quiet again also while nothing is held.
        kernel_.takeNotifications();
        publish();
        followKernel();
    });
}

// A hold ends when the connection leaves the activated state, when the device's link
// changes, and when that link goes down or away in the kernel; a hold whose link was
// not yet seen up waits for it.
void NetworkManagerMetered::holdMetered() {
    bool asked = false;
    std::optional<std::map<QString, KernelLink>> kernel;
    auto kernelLink = [&](const QString& name) -> std::optional<KernelLink> {
        if (!asked) {
            kernel = kernelLinks();
            asked = true;
        }
        if (!kernel) return std::nullopt;
        const auto found = kernel->find(name);
        return found == kernel->end() ? KernelLink{} : found->second;
    };
    for (auto& [path, device] : devices_) {
        const QString& name = device.ipInterface.isEmpty() ? device.interface : device.ipInterface;
        if (device.held && (device.state != kActivated || name != device.heldLink))
            device.held = false;
        if (device.held) {
            if (const auto link = kernelLink(name)) {
                if (!link->up) {
                    if (device.heldTerm != 0) device.held = false;
                } else if (device.heldTerm == 0) {
                    device.heldIndex = link->index;
                    device.heldTerm = link->upTerm;
                } else if (link->index != device.heldIndex || link->upTerm != device.heldTerm) {
                    device.held = false;
                }
            }
        }
        if (!device.held && device.state == kActivated && isMetered(device.metered) &&
            !name.isEmpty()) {
            device.held = true;
            device.heldLink = name;
            const auto link = kernelLink(name);
            const bool up = link && link->up;
            device.heldIndex = up ? link->index : 0;
            device.heldTerm = up ? link->upTerm : 0;
        }
    }
}

// The link a device's traffic passes is its IP interface; a modem's own interface
// is only its control port.
void NetworkManagerMetered::publish() {
    holdMetered();
    MeteredLinks links;
    for (const auto& [path, device] : devices_) {
        const QString& name = device.ipInterface.isEmpty() ? device.interface : device.ipInterface;
        if (name.isEmpty()) continue;
        if (isMetered(device.metered)) links.metered.insert(name.toStdString());
        if (device.state == kActivated && device.held) links.active.insert(name.toStdString());
    }
    if (links == links_) return;
    links_ = std::move(links);
    if (changed_) changed_();
}

}  // namespace minzaro
