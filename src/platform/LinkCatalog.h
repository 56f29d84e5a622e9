#pragma once

#include <string>
#include <vector>

namespace minzaro {

// One of the machine's network links as the "Verbindungen" dialog lists it.
struct LinkDescription {
    std::string name;
    std::string kind;      // what sort of link, in the user's words: "WLAN", "Mobilfunk", ...
    bool ppp = false;      // a PPP link, which always counts
    bool metered = false;  // NetworkManager calls its connection metered
    bool up = false;       // up, with a carrier
};

// The machine's network links, the loopback left out.
class LinkCatalog {
public:
    virtual ~LinkCatalog() = default;
    // The links in the kernel's order; none when the list cannot be read.
    [[nodiscard]] virtual std::vector<LinkDescription> links() = 0;
};

}  // namespace minzaro
