#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/HangUp.h"
#include "platform/SettingsStore.h"
#include "platform/linux/links/ConnectionLinks.h"
#include "platform/linux/links/ConnectionPatterns.h"
#include "platform/linux/links/HangUpNetworkManager.h"
#include "platform/linux/links/HangUpPppd.h"

namespace minzaro {

// How links are ended. NetworkManager is asked first when it runs; a link it does
// not end (a pppd started by hand, say) is left to pppd.
struct HangUpWays {
    bool networkManager = true;
    HangUpPppd pppd;
    HangUpNetworkManager manager;
};

// Ends the dial-up links that the connection state counts: every PPP interface,
// every interface matching a pattern of the settings value "dfue" and, given, every
// link NetworkManager calls metered, while up and running.
class LinuxHangUp : public HangUp {
public:
    explicit LinuxHangUp(SettingsStore& settings, HangUpWays ways = {},
                         const MeteredLinks* metered = nullptr)
        : settings_(settings), ways_(std::move(ways)), metered_(metered) {}

    // Ends the dial-up links that are up now (see endLinks).
    void hangUp(Ended ended) override;

    // The names of the dial-up links that are up and running now; none when the
    // kernel's list cannot be read.
    [[nodiscard]] std::vector<std::string> dialLinks();
    // Asks each named link to end and returns at once: true when every one of them was
    // asked to end, false when one was known at once to stay (no way to end it). A link
    // that NetworkManager does not end is left to pppd when its answer comes; `ended`,
    // if given, then hears whether every link ended: NetworkManager's deactivation, or
    // the link gone down within a few seconds of pppd's signal.
    [[nodiscard]] bool endLinks(const std::vector<std::string>& names,
                                std::function<void(bool)> ended = {}) const;

private:
    SettingsStore& settings_;
    HangUpWays ways_;
    const MeteredLinks* metered_;
    ConnectionLinks links_;
};

}  // namespace minzaro
