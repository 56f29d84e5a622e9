#pragma once

#include <QDBusConnection>
#include <QString>
#include <string>

namespace minzaro {

// Ends links through NetworkManager on the system bus. Every call waits at most
// a short time for an answer, so a hanging bus cannot freeze the program.
class HangUpNetworkManager {
public:
    // On the system bus, reached only when first asked.
    HangUpNetworkManager() = default;
    // On a bus connection made with QDBusConnection::connectToBus under that name.
    explicit HangUpNetworkManager(QString connectionName)
        : connectionName_(std::move(connectionName)) {}

    // True when the bus is reachable and NetworkManager owns its name there.
    [[nodiscard]] bool running() const;
    // Deactivates the connection active on the interface; false when NetworkManager
    // does not know the interface, has no connection active on it, or refuses.
    [[nodiscard]] bool deactivate(const std::string& interfaceName) const;

private:
    [[nodiscard]] QDBusConnection bus() const;
    [[nodiscard]] QDBusMessage call(const QString& destination, const QString& path,
                                    const QString& interface, const QString& method,
                                    const QVariantList& arguments) const;

    QString connectionName_;
};

}  // namespace minzaro
