#include "platform/linux/links/LinuxHangUp.h"

#include <exception>
#include <memory>
#include <optional>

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
    return endLinks(dialLinks(), ended_);
}

namespace {

// The links of one endLinks() whose outcome is still open.
struct Outstanding {
    std::size_t left = 0;
    bool allEnded = true;
    std::function<void(bool)> ended;

    void settle(bool linkEnded) {
        allEnded = allEnded && linkEnded;
        if (--left == 0 && ended) ended(allEnded);
    }
};

}  // namespace

bool LinuxHangUp::endLinks(const std::vector<std::string>& names,
                           std::function<void(bool)> ended) const {
    if (names.empty()) {
        if (ended) ended(false);
        return false;
    }
    auto outstanding = std::make_shared<Outstanding>();
    outstanding->left = names.size();
    outstanding->ended = std::move(ended);
    bool allAsked = true;
    for (const auto& name : names) {
        if (!ways_.networkManager) {
            const bool signalled = ways_.pppd.end(name);
            allAsked = allAsked && signalled;
            outstanding->settle(signalled);
            continue;
        }
        // Copies, not this: the answer may come after this object has gone.
        auto answered = std::make_shared<std::optional<bool>>();
        ways_.manager.deactivate(
            name, [outstanding, answered, pppd = ways_.pppd, name](bool deactivated) {
                const bool linkEnded = deactivated || pppd.end(name);
                *answered = linkEnded;
                outstanding->settle(linkEnded);
            });
        // Without a bus the answer came at once; else NetworkManager was asked.
        allAsked = allAsked && answered->value_or(true);
    }
    return allAsked;
}

}  // namespace minzaro
