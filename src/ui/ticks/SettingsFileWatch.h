#pragma once

#include <functional>

#include "ui/ticks/DescriptorWatch.h"

namespace minzaro::ui {

// Wakes the tick when another hand has saved the settings file: an edit, a
// replacement, a removal. The settings store's own watch of the file tells it; this
// only listens for the moment its queue has something to take.
//
// The tick writes the file itself, once a second while online. Those writes must not
// wake anything: after each tick the file as the tick left it counts as seen, and only
// a save that leaves it otherwise wakes the tick.
class SettingsFileWatch {
public:
    struct Source {
        std::function<int()> descriptor;       // readable when there is news; -1 while none
        std::function<bool()> savedElsewhere;  // takes the news: true for another hand's save
        std::function<void()> seen;            // the file as the program left it

        // From a watch that answers these three itself.
        template <class Watch>
        [[nodiscard]] static Source of(Watch& watch) {
            return {[&watch] { return watch.descriptor(); },
                    [&watch] { return watch.savedElsewhere(); }, [&watch] { watch.seen(); }};
        }
    };

    SettingsFileWatch(Source source, std::function<void()> changed);
    SettingsFileWatch(const SettingsFileWatch&) = delete;
    SettingsFileWatch& operator=(const SettingsFileWatch&) = delete;

    // After each tick: the file as the tick left it.
    void seen();

private:
    void readable();

    Source source_;
    std::function<void()> changed_;
    DescriptorWatch queue_{[this] { readable(); }};
};

}  // namespace minzaro::ui
