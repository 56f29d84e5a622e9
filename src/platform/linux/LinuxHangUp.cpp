/*
 * Ends the dial-up links that are up now. hangUp() takes the names from dialLinks() and tries
 * NetworkManager first, then pppd, for each.
 */
#include "platform/linux/LinuxHangUp.h"

#include <exception>

#include "platform/ConnectionSource.h"
#include "platform/linux/ConnectionPatterns.h"
#include "platform/linux/HangUpNetworkManager.h"

namespace minzaro {

std::vector<std::string> LinuxHangUp::dialLinks() {
    ConnectionPatterns patterns;
    try {
        patterns = ConnectionPatterns(settings_.read("dfue"));
    } catch (const std::exception&) {
        // Unreadable settings must not keep a limit from ending the PPP links.
    }
    std::vector<std::string> names;
    try {
        links_.forEach([&](const ConnectionLink& link) {
            if (isDialLink(link, patterns)) names.emplace_back(link.name);
        });
    } catch (const ERasError&) {
        // Names gathered before the listing failed are dropped, so hangUp() ends nothing and
        // returns false.
        names.clear();
    }
    return names;
}

bool LinuxHangUp::hangUp() {
    const auto names = dialLinks();
    if (names.empty()) return false;
    const bool networkManager = ways_.networkManager && HangUpNetworkManager::running();
    bool allEnded = true;
    for (const auto& name : names) {
        // pppd gets the link when NetworkManager is off, absent or fails. One failure makes the
        // result false but does not stop the loop.
        const bool ended =
            (networkManager && HangUpNetworkManager::deactivate(name)) || ways_.pppd.end(name);
        allEnded = allEnded && ended;
    }
    return allEnded;
}

}  // namespace minzaro
