#include "platform/linux/links/LinuxHangUp.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "platform/ConnectionSource.h"
#include "platform/SettingsAccess.h"
#include "platform/linux/links/ConnectionPatterns.h"

namespace minzaro {

std::vector<std::string> LinuxHangUp::dialLinks() {
    ConnectionPatterns patterns;
    try {
        patterns = ConnectionPatterns(settings::read(settings_, settings::kConnectionInterfaces));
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

void LinuxHangUp::hangUp(Ended ended) {
    static_cast<void>(endLinks(dialLinks(), std::move(ended)));
}

namespace {

// pppd takes its link down once it has said goodbye to the peer; a pppd that stays
// (or a link another program holds) leaves it up.
constexpr auto kLinkDownWait = std::chrono::milliseconds(4000);
constexpr auto kLinkDownPoll = std::chrono::milliseconds(100);

bool linkUp(const std::string& name) {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    const bool found = ::ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    ::close(probe);
    return found && (request.ifr_flags & IFF_UP) != 0 && (request.ifr_flags & IFF_RUNNING) != 0;
}

// Calls `down` on the event loop with whether the link went down within kLinkDownWait.
void awaitLinkDown(const std::string& name, std::function<void(bool)> down,
                   std::chrono::steady_clock::time_point until) {
    if (!linkUp(name)) return down(true);
    if (std::chrono::steady_clock::now() >= until) return down(false);
    QTimer::singleShot(kLinkDownPoll, [name, down = std::move(down), until]() mutable {
        awaitLinkDown(name, std::move(down), until);
    });
}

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
    // pppd's SIGTERM is only a request: whoever waits for the outcome hears of the
    // link ended once it went down.
    const bool confirm = static_cast<bool>(outstanding->ended);
    auto byPppd = [outstanding, confirm](const HangUpPppd& pppd, const std::string& name) {
        const bool signalled = pppd.end(name);
        if (!signalled || !confirm) {
            outstanding->settle(signalled);
            return signalled;
        }
        awaitLinkDown(
            name, [outstanding](bool down) { outstanding->settle(down); },
            std::chrono::steady_clock::now() + kLinkDownWait);
        return true;
    };
    for (const auto& name : names) {
        if (!ways_.networkManager) {
            allAsked = byPppd(ways_.pppd, name) && allAsked;
            continue;
        }
        // Copies, not this: the answer may come after this object has gone.
        auto answered = std::make_shared<std::optional<bool>>();
        ways_.manager.deactivate(
            name, [outstanding, answered, pppd = ways_.pppd, name, byPppd](bool deactivated) {
                if (deactivated) {
                    *answered = true;
                    outstanding->settle(true);
                    return;
                }
                *answered = byPppd(pppd, name);
            });
        // Without a bus the answer came at once; else NetworkManager was asked.
        allAsked = allAsked && answered->value_or(true);
    }
    return allAsked;
}

}  // namespace minzaro
