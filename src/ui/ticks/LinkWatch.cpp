#include "ui/ticks/LinkWatch.h"

namespace minzaro::ui {

LinkWatch::LinkWatch(Source source, std::function<void()> changed)
    : source_(std::move(source)), changed_(std::move(changed)) {}

void LinkWatch::follow() {
    const int socket = source_.socket();
    if (socket == socket_) return;
    notifier_.reset();
    socket_ = socket;
    if (socket_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LinkWatch::activated);
}

void LinkWatch::activated() {
    source_.take();
    // Taking may have closed a broken socket: stop watching it before anything else runs.
    follow();
    changed_();
}

}  // namespace minzaro::ui
