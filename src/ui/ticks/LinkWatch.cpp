#include "ui/ticks/LinkWatch.h"

namespace minzaro::ui {

LinkWatch::LinkWatch(Source source, std::function<void()> changed)
    : source_(std::move(source)), changed_(std::move(changed)) {}

void LinkWatch::follow() {
    socket_.follow(source_.socket());
}

void LinkWatch::readable() {
    source_.take();
    // Taking may have closed a broken socket: stop watching it before anything else runs.
    follow();
    changed_();
}

}  // namespace minzaro::ui
