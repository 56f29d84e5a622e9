#include "platform/linux/desktop/LinuxClock.h"

namespace minzaro {

namespace {

std::string format(std::time_t moment, const char* pattern) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, pattern, &local);
    return std::string(text, length);
}

}  // namespace

std::time_t LinuxClock::preciseNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

std::string LinuxClock::dateTextOf(std::time_t moment) {
    return format(moment, "%d.%m.%Y");
}

std::string LinuxClock::timeTextOf(std::time_t moment) {
    return format(moment, "%H:%M:%S");
}

// The tick asks many times a second; the texts change once a second.
void LinuxClock::refresh(std::time_t moment) {
    if (moment == cachedMoment_) return;
    cachedMoment_ = moment;
    cachedDate_ = dateTextOf(moment);
    cachedTime_ = timeTextOf(moment);
}

std::string LinuxClock::dateText() {
    dateMoment_ = now_();
    timePending_ = true;
    refresh(dateMoment_);
    return cachedDate_;
}

// A date and the time asked right after it name one moment, so that midnight cannot
// fall between them and pair a day with the first second of the next.
std::string LinuxClock::timeText() {
    const std::time_t now = now_();
    const bool sameMoment = timePending_ && now - dateMoment_ <= 1;
    timePending_ = false;
    refresh(sameMoment ? dateMoment_ : now);
    return cachedTime_;
}

}  // namespace minzaro
