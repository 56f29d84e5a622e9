#include "platform/linux/links/LinuxHangUp.h"

#include <exception>

#include "model/SettingsKeys.h"
#include "platform/ConnectionSource.h"
#include "platform/linux/links/ConnectionPatterns.h"

namespace minzaro {

std::vector<std::string> LinuxHangUp::dialLinks() {
    ConnectionPatterns patterns;
    try {
        patterns = ConnectionPatterns(settings_.read(keys::kConnectionInterfaces));
    } catch (const std::exception&) {
        // Unreadable settings must not keep a limit from ending the PPP links.
    }
    std::vector<std::string> names;
    try {
        links_.forEach([&](const ConnectionLink& link) {
            if (isDialLink(link, patterns, metered_)) names.emplace_back(link.name);
        });
    } catch (const ERasError&) {
        names.clear();
    }
    return names;
}

bool LinuxHangUp::hangUp() {
    return endLinks(dialLinks());
}

bool LinuxHangUp::endLinks(const std::vector<std::string>& names) const {
    if (names.empty()) return false;
    const bool networkManager = ways_.networkManager && ways_.manager.running();
    bool allEnded = true;
    for (const auto& name : names) {
        const bool ended =
            (networkManager && ways_.manager.deactivate(name)) || ways_.pppd.end(name);
        allEnded = allEnded && ended;
    }
    return allEnded;
}

}  // namespace minzaro
