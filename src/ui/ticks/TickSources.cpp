#include "ui/ticks/TickSources.h"

namespace minzaro::ui {

TickSources::TickSources(MainTimers& timers, LinkWatch::Source links, const QString& settingsPath)
    : links_(std::move(links), [&timers] { timers.requestTick(); }),
      settingsFile_(settingsPath, [&timers] { timers.requestTick(); }),
      afterTick_(timers.afterTick.connect([this] {
          links_.follow();
          settingsFile_.seen();
      })) {}

}  // namespace minzaro::ui
