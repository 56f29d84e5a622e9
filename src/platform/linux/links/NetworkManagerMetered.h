#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/linux/links/ConnectionLinks.h"
#include "platform/linux/links/ConnectionPatterns.h"

class QDBusServiceWatcher;
class QSocketNotifier;

namespace minzaro {

// Follows which links NetworkManager calls metered, from its signals on the system
// bus: the connections the desktop knows to be paid by volume (mobile broadband, a
// phone's hotspot, any connection the user marked so). Every call is asynchronous,
// so a slow or hanging NetworkManager never holds the window up; while none runs, no
// link is metered. NetworkManager starting later, stopping or being replaced is
// followed through its name's owner on the bus.
//
// A link that counted as metered stays counted while it stays up and its connection
// activated, whatever NetworkManager says of Metered meanwhile: a guess that wavers
// between yes and no must not cut one connection into many. The kernel's link
// notifications tell when a held link goes down or away; they are followed only
// while a link is held.
class NetworkManagerMetered : public QObject {
    Q_OBJECT
public:
    // On the system bus; changed runs after each change of links().
    explicit NetworkManagerMetered(std::function<void()> changed = {});
    // On a bus connection made with QDBusConnection::connectToBus under that name.
    NetworkManagerMetered(const QString& connectionName, std::function<void()> changed);
    ~NetworkManagerMetered() override;
    NetworkManagerMetered(const NetworkManagerMetered&) = delete;
    NetworkManagerMetered& operator=(const NetworkManagerMetered&) = delete;

    [[nodiscard]] const MeteredLinks& links() const { return links_; }

private slots:
    void devicePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                 const QStringList& invalidated, const QDBusMessage& message);
    void deviceAdded(const QDBusMessage& message);
    void deviceRemoved(const QDBusMessage& message);

private:
    struct Device {
        QString interface;    // a modem's is its control port
        QString ipInterface;  // the link the traffic passes, where it differs
        unsigned metered = 0;
        unsigned state = 0;
        // Counted as metered since its connection was activated on heldLink, which was
        // up as the kernel's heldIndex in its term heldTerm (0: not yet seen up).
        bool held = false;
        QString heldLink;
        int heldIndex = 0;
        unsigned long heldTerm = 0;
    };
    struct KernelLink {
        bool up = false;
        int index = 0;
        unsigned long upTerm = 0;
    };

    void start(QDBusConnection bus);
    void ownerChanged(const QString& newOwner);
    void readDevices();
    void readDevice(const QString& path);
    void apply(Device& device, const QVariantMap& properties);
    void holdMetered();
    [[nodiscard]] std::optional<std::map<QString, KernelLink>> kernelLinks();
    void followKernel();
    void publish();

    std::function<void()> changed_;
    QDBusConnection bus_{QString()};
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    // Rises whenever NetworkManager's owner changes: answers from an earlier one are
    // dropped.
    unsigned generation_ = 0;
    std::map<QString, Device> devices_;  // by object path
    MeteredLinks links_;
    ConnectionLinks kernel_;  // opened at the first hold
    std::unique_ptr<QSocketNotifier> kernelChanges_;
};

}  // namespace minzaro
