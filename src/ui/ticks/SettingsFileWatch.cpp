#include "ui/ticks/SettingsFileWatch.h"

namespace minzaro::ui {

SettingsFileWatch::SettingsFileWatch(Source source, std::function<void()> changed)
    : source_(std::move(source)), changed_(std::move(changed)) {
    seen();
}

// Without inotify the tick still runs each second and reads the file then; the watch
// comes as soon as the store has one.
void SettingsFileWatch::seen() {
    source_.seen();
    queue_.follow(source_.descriptor());
}

void SettingsFileWatch::readable() {
    if (source_.savedElsewhere()) changed_();
}

}  // namespace minzaro::ui
