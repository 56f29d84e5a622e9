#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/links/ConnectionLinks.h"

namespace minzaro {

// The interfaces that count as dial-up links beyond PPP: the space-separated
// shell patterns of the settings value "dfue", e.g. "wwan0 usb*".
class ConnectionPatterns {
public:
    ConnectionPatterns() = default;
    explicit ConnectionPatterns(std::string_view text);

    [[nodiscard]] bool matches(std::string_view name) const;
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
    std::vector<std::string> patterns_;
};

// The links NetworkManager calls metered (paid by volume): those whose connection is
// activated count as dial-up links; the others are only shown as metered. A link
// stays active from its connection's first metered moment until it goes down.
struct MeteredLinks {
    std::set<std::string, std::less<>> metered;
    std::set<std::string, std::less<>> active;  // activated, and metered since

    bool operator==(const MeteredLinks&) const = default;
};

// A link counts while it is up and running and is PPP, matches a pattern, or is
// metered and activated in NetworkManager's eyes.
[[nodiscard]] bool isDialLink(const ConnectionLink& link, const ConnectionPatterns& patterns,
                              const MeteredLinks* metered = nullptr);

}  // namespace minzaro
