#include "ui/ticks/WallClockAlarm.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace minzaro::ui {

WallClockAlarm::WallClockAlarm(std::function<void()> rings)
    : rings_(std::move(rings)),
      descriptor_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    watch_.follow(descriptor_);
}

WallClockAlarm::~WallClockAlarm() {
    watch_.follow(-1);
    if (descriptor_ >= 0) ::close(descriptor_);
}

void WallClockAlarm::at(qint64 msSinceEpoch) {
    if (descriptor_ < 0) return;
    if (armed_ && moment_ == msSinceEpoch) return;
    itimerspec when{};
    // Zero would disarm: a moment at or before 1970 rings as soon as possible instead.
    const qint64 ms = msSinceEpoch > 0 ? msSinceEpoch : 1;
    when.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    // Cancelled when the clock is set (a resume from suspend sets it too): the read then
    // fails with ECANCELED and the alarm rings, so that its owner reckons afresh.
    if (::timerfd_settime(descriptor_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when,
                          nullptr) == 0) {
        armed_ = true;
        moment_ = msSinceEpoch;
    }
}

void WallClockAlarm::disarm() {
    if (!armed_) return;
    const itimerspec never{};
    static_cast<void>(::timerfd_settime(descriptor_, 0, &never, nullptr));
    armed_ = false;
}

void WallClockAlarm::readable() {
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(descriptor_, &expirations, sizeof expirations);
    if (n < 0 && errno != ECANCELED) return;  // nothing to take: no ring
    // A cancelled alarm would still ring at its old moment: it goes whole.
    if (n < 0) {
        const itimerspec never{};
        static_cast<void>(::timerfd_settime(descriptor_, 0, &never, nullptr));
    }
    armed_ = false;
    rings_();
}

}  // namespace minzaro::ui
