#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <functional>
#include <string>

namespace minzaro {

// Ends links through NetworkManager on the system bus. Every call is asynchronous and
// waits at most kCallTimeoutMs for its answer on the calling thread's event loop, so a
// hung or missing NetworkManager never freezes the window.
class HangUpNetworkManager {
public:
    static constexpr int kCallTimeoutMs = 2000;

    // On the system bus, reached only when first asked.
    HangUpNetworkManager() = default;
    // On a bus connection made with QDBusConnection::connectToBus under that name.
    explicit HangUpNetworkManager(QString connectionName)
        : connectionName_(std::move(connectionName)) {}

    // Asks NetworkManager to deactivate the connection active on the interface and
    // returns at once. `done` is called later, on this thread's event loop: true when
    // NetworkManager deactivated it; false when the bus is unreachable, NetworkManager
    // is not on it, does not know the interface, has no connection active on it,
    // refuses, or does not answer in time. Without a bus it is called before returning.
    void deactivate(const std::string& interfaceName, std::function<void(bool)> done) const;

private:
    [[nodiscard]] QDBusConnection bus() const;

    QString connectionName_;
};

}  // namespace minzaro
