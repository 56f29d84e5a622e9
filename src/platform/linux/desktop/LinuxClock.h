#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "platform/Clock.h"

namespace minzaro {

// The local time as dd.MM.yyyy and HH:mm:ss, whatever the locale says.
class LinuxClock : public Clock {
public:
    using Now = std::function<std::time_t()>;
    explicit LinuxClock(Now now = preciseNow) : now_(std::move(now)) {}

    // The current second by the precise clock. std::time() reads the kernel's coarse
    // clock, which lags by up to a tick: woken at the start of a second, it may still
    // tell the second before.
    [[nodiscard]] static std::time_t preciseNow();

    [[nodiscard]] std::string dateText() override;
    [[nodiscard]] std::string timeText() override;

    // The texts of a given moment; the two calls above use them.
    [[nodiscard]] static std::string dateTextOf(std::time_t moment);
    [[nodiscard]] static std::string timeTextOf(std::time_t moment);

private:
    void refresh(std::time_t moment);

    Now now_;
    std::time_t cachedMoment_ = -1;
    std::string cachedDate_;
    std::string cachedTime_;
    // The moment of the last date asked for, until its time is asked for too.
    std::time_t dateMoment_ = 0;
    bool timePending_ = false;
};

}  // namespace minzaro
