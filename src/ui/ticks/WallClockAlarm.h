#pragma once

#include <QtGlobal>
#include <functional>

#include "ui/ticks/DescriptorWatch.h"

namespace minzaro::ui {

// Rings once at a moment of the wall clock, however long the machine slept before it,
// and also as soon as the wall clock is set or the machine resumes from suspend: a
// moment reckoned from the old clock may then be wrong. The kernel tells both through
// one descriptor, so the program sleeps until one of them comes.
class WallClockAlarm {
public:
    explicit WallClockAlarm(std::function<void()> rings);
    ~WallClockAlarm();
    WallClockAlarm(const WallClockAlarm&) = delete;
    WallClockAlarm& operator=(const WallClockAlarm&) = delete;

    // Rings at this millisecond since 1970 of the wall clock; one in the past rings at once.
    void at(qint64 msSinceEpoch);
    void disarm();
    [[nodiscard]] bool armed() const { return armed_; }
    // The millisecond it rings at; meaningful while armed.
    [[nodiscard]] qint64 moment() const { return moment_; }

private:
    void readable();

    std::function<void()> rings_;
    int descriptor_ = -1;
    bool armed_ = false;
    qint64 moment_ = 0;
    DescriptorWatch watch_{[this] { readable(); }};
};

}  // namespace minzaro::ui
