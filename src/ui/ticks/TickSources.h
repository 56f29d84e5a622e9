#pragma once

#include "model/Signal.h"
#include "ui/ticks/LinkWatch.h"
#include "ui/ticks/MainTimers.h"
#include "ui/ticks/SettingsFileWatch.h"

namespace minzaro::ui {

// What wakes the tick besides the clock and the user's edits: the kernel's link
// changes and edits of the settings file by another hand.
class TickSources {
public:
    TickSources(MainTimers& timers, LinkWatch::Source links,
                SettingsFileWatch::Source settingsFile);

private:
    LinkWatch links_;
    SettingsFileWatch settingsFile_;
    Connection afterTick_;
};

}  // namespace minzaro::ui
