#include "ui/ticks/SettingsFileWatch.h"

namespace minzaro::ui {

SettingsFileWatch::SettingsFileWatch(Source source, std::function<void()> changed)
    : source_(std::move(source)), changed_(std::move(changed)) {
    seen();
}

void SettingsFileWatch::seen() {
    source_.seen();
    follow();
}

// Without inotify the tick still runs each second and reads the file then; the watch
// comes as soon as the store has one.
void SettingsFileWatch::follow() {
    const int descriptor = source_.descriptor();
    if (descriptor == descriptor_) return;
    notifier_.reset();
    descriptor_ = descriptor;
    if (descriptor_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SettingsFileWatch::activated);
}

void SettingsFileWatch::activated() {
    if (source_.savedElsewhere()) changed_();
}

}  // namespace minzaro::ui
