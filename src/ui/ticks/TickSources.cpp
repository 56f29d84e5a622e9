/*
 * Ties three watches to the tick in both directions: news from any of them requests a tick, and
 * after each tick they follow the current descriptors and count the settings file as seen.
 */
#include "ui/ticks/TickSources.h"

namespace minzaro::ui {

TickSources::TickSources(MainTimers& timers, LinkWatch::Source links,
                         SettingsFileWatch::Source settingsFile, LinkWatch::Source desktopProxy)
    : links_(std::move(links), [&timers] { timers.requestTick(); }),
      desktopProxy_(std::move(desktopProxy), [&timers] { timers.requestTick(); }),
      settingsFile_(std::move(settingsFile), [&timers] { timers.requestTick(); }),
      afterTick_(timers.afterTick.connect([this] {
          links_.follow();
          desktopProxy_.follow();
          settingsFile_.seen();
      })) {}

}  // namespace minzaro::ui
