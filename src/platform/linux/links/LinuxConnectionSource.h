#pragma once

#include "platform/ConnectionSource.h"
#include "platform/SettingsStore.h"
#include "platform/linux/links/ConnectionLinks.h"
#include "platform/linux/links/ConnectionPatterns.h"
#include "platform/linux/links/ProxySettings.h"

namespace minzaro {

// Dial-up links are the kernel's PPP interfaces (modem, ISDN, PPPoE, UMTS through
// pppd), the interfaces named by the settings value "dfue" and, given, the links
// NetworkManager calls metered; a proxy in use comes from the desktop's settings.
class LinuxConnectionSource : public ConnectionSource {
public:
    explicit LinuxConnectionSource(SettingsStore& settings, const MeteredLinks* metered = nullptr);

    [[nodiscard]] int countDialConnections() override;
    [[nodiscard]] bool proxyCheck() override;

    // The kernel's link notifications, for whoever waits for them to wake the tick.
    [[nodiscard]] int linkEventSocket() const { return links_.notificationSocket(); }
    void takeLinkEvents() noexcept { links_.takeNotifications(); }
    // The desktop's proxy setting, likewise: its watch, and the end of a reading of it.
    [[nodiscard]] int proxyWatchDescriptor() const { return proxy_.watchDescriptor(); }
    void takeProxyEvents() { proxy_.takeWatchEvents(); }
    void onProxyReadingEnded(std::function<void()> ended) {
        proxy_.onReadingEnded(std::move(ended));
    }

private:
    SettingsStore& settings_;
    ConnectionLinks links_;
    ConnectionPatterns patterns_;
    const MeteredLinks* metered_;
    ProxySettings proxy_;
};

}  // namespace minzaro
