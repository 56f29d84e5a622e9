#include "platform/linux/links/LinuxLinkCatalog.h"

#include <net/if.h>
// After net/if.h, for the flags that it lacks (IFF_LOWER_UP).
#include <linux/if.h>
#include <net/if_arp.h>

#include <fstream>

#include "platform/linux/links/InterfaceLinks.h"

namespace minzaro {

namespace {

// The device's class as the kernel names it ("wlan", "wwan", ...); empty when it has none.
std::string deviceType(const std::string& sysClassNet, std::string_view name) {
    std::ifstream uevent(sysClassNet + "/" + std::string(name) + "/uevent");
    std::string line;
    while (std::getline(uevent, line))
        if (line.starts_with("DEVTYPE=")) return line.substr(8);
    return {};
}

std::string kindOf(const LinkInfo& link, const std::string& devtype) {
    if (link.type == ARPHRD_PPP) return "PPP-Einwahl";
    if (devtype == "wwan") return "Mobilfunk";
    if (devtype == "wlan") return "WLAN";
    // A modem's raw-IP link; tun links of VPNs and tests are point-to-point alike.
    constexpr unsigned short rawIp = 519;  // ARPHRD_RAWIP, newer than some headers
    if (link.type == rawIp) return "Mobilfunk";
    if (link.type == ARPHRD_ETHER) return "Ethernet";
    return "Punkt-zu-Punkt";
}

}  // namespace

std::vector<LinkDescription> LinuxLinkCatalog::links() {
    std::vector<LinkDescription> links;
    InterfaceLinks kernel;
    constexpr unsigned upWithCarrier = unsigned{IFF_UP} | unsigned{IFF_LOWER_UP};
    const bool read = kernel.forEach([&](const LinkInfo& link) {
        if (link.type == ARPHRD_LOOPBACK) return;
        LinkDescription description;
        description.name.assign(link.name);
        description.kind = kindOf(link, deviceType(sysClassNet_, link.name));
        description.ppp = link.type == ARPHRD_PPP;
        // A link held as metered through a wavering guess is shown as it counts.
        description.metered = metered_ != nullptr && (metered_->metered.contains(link.name) ||
                                                      metered_->active.contains(link.name));
        description.up = (link.flags & upWithCarrier) == upWithCarrier;
        links.push_back(std::move(description));
    });
    if (!read) links.clear();
    return links;
}

}  // namespace minzaro
