#include "platform/linux/links/ConnectionPatterns.h"

#include <fnmatch.h>
#include <net/if.h>
// After net/if.h, for the flags that it lacks (IFF_LOWER_UP).
#include <linux/if.h>
#include <net/if_arp.h>

namespace minzaro {

ConnectionPatterns::ConnectionPatterns(std::string_view text) : text_(text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find_first_of(" \t", start);
        const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
        if (end > start) patterns_.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool ConnectionPatterns::matches(std::string_view name) const {
    if (patterns_.empty()) return false;
    const std::string terminated(name);
    for (const std::string& pattern : patterns_)
        if (::fnmatch(pattern.c_str(), terminated.c_str(), 0) == 0) return true;
    return false;
}

bool isDialLink(const ConnectionLink& link, const ConnectionPatterns& patterns,
                const MeteredLinks* metered) {
    // The carrier (LOWER_UP) is reported at once; RUNNING follows it up to a second
    // later, which would hold a link's end back from the log.
    constexpr unsigned upAndRunning = unsigned{IFF_UP} | unsigned{IFF_LOWER_UP};
    if ((link.flags & upAndRunning) != upAndRunning) return false;
    return link.type == ARPHRD_PPP || patterns.matches(link.name) ||
           (metered != nullptr && metered->active.contains(link.name));
}

}  // namespace minzaro
