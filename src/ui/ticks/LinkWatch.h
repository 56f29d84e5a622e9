#pragma once

#include <functional>

#include "ui/ticks/DescriptorWatch.h"

namespace minzaro::ui {

// Wakes the tick when the kernel reports a link change. The connection source opens
// its notification socket at its first reading and opens another after a failure, so
// the watch follows the socket after every tick. It takes the notifications itself:
// a tick that ends early (a settings file it cannot read) would otherwise leave the
// socket readable and the watch firing without pause.
class LinkWatch {
public:
    struct Source {
        std::function<int()> socket;  // -1 while there is none
        std::function<void()> take;   // reads what is queued, never throws
    };

    LinkWatch(Source source, std::function<void()> changed);
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    // Watches the socket the source uses now.
    void follow();

private:
    void readable();

    Source source_;
    std::function<void()> changed_;
    DescriptorWatch socket_{[this] { readable(); }};
};

}  // namespace minzaro::ui
