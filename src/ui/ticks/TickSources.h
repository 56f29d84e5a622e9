#pragma once

#include "model/Signal.h"
#include "ui/ticks/LinkWatch.h"
#include "ui/ticks/MainTimers.h"
#include "ui/ticks/SettingsFileWatch.h"

namespace minzaro::ui {

// What wakes the tick besides the clock and the user's edits: the kernel's link
// changes, edits of the settings file by another hand and changes of the desktop's
// proxy setting.
class TickSources {
public:
    TickSources(MainTimers& timers, LinkWatch::Source links, SettingsFileWatch::Source settingsFile,
                LinkWatch::Source desktopProxy = {[] { return -1; }, [] {}});

private:
    LinkWatch links_;
    LinkWatch desktopProxy_;
    SettingsFileWatch settingsFile_;
    Connection afterTick_;
};

}  // namespace minzaro::ui
