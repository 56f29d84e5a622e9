/*
 * Counts the links that qualify as dial-up at the moment of the call, and reports whether a manual
 * HTTP proxy is set.
 */
#include "platform/linux/links/LinuxConnectionSource.h"

#include "platform/SettingsAccess.h"

namespace minzaro {

LinuxConnectionSource::LinuxConnectionSource(SettingsStore& settings, const MeteredLinks* metered)
    : settings_(settings), metered_(metered) {}

int LinuxConnectionSource::countDialConnections() {
    const std::string text = settings::read(settings_, settings::kConnectionInterfaces);
    // The patterns are rebuilt only when the settings text differs, so a changed setting takes
    // effect at the next count.
    if (text != patterns_.text()) patterns_ = ConnectionPatterns(text);
    int count = 0;
    links_.forEach([&](const ConnectionLink& link) {
        if (isDialLink(link, patterns_, metered_)) ++count;
    });
    return count;
}

bool LinuxConnectionSource::proxyCheck() {
    return proxy_.manualHttpProxy();
}

}  // namespace minzaro
