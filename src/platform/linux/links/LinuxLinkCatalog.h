#pragma once

#include <string>

#include "platform/LinkCatalog.h"
#include "platform/linux/links/ConnectionPatterns.h"

namespace minzaro {

// The kernel's links, each with what NetworkManager says of it (given) and its sort
// from the kernel's type and the device's class in /sys.
class LinuxLinkCatalog : public LinkCatalog {
public:
    explicit LinuxLinkCatalog(const MeteredLinks* metered = nullptr,
                              std::string sysClassNet = "/sys/class/net")
        : metered_(metered), sysClassNet_(std::move(sysClassNet)) {}

    [[nodiscard]] std::vector<LinkDescription> links() override;

private:
    const MeteredLinks* metered_;
    std::string sysClassNet_;
};

}  // namespace minzaro
