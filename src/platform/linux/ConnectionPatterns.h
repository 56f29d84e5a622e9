#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/ConnectionLinks.h"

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

// A link counts while it is up and running and is PPP or matches a pattern.
[[nodiscard]] bool isDialLink(const ConnectionLink& link, const ConnectionPatterns& patterns);

}  // namespace minzaro
