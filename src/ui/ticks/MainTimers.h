#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"

namespace minzaro::ui {

// The main window's timers. The tick runs when one of its inputs may have changed:
// whoever learns of a change asks for it, a burst of asks gives one tick, and the
// start of every second of the wall clock asks too (the time texts, the minute a
// tariff ends). The clock and the limit watch run at the start of every second, the
// traffic meter every 1020 ms within Qt's default timer tolerance: a sample due within
// 5 % of its interval runs in the second's wake-up, so each second wakes the program
// once, and each sample comes 1000 ms after the one before. The meter learns how long
// after, so that its speed text still tells the bytes of 1020 ms.
//
// Each timer is single-shot and armed again before its work starts: a box shown by
// that work runs a nested event loop, and a repeating timer would not fire again until
// its own handler returned. So every timer keeps running under every box and dialog.
class MainTimers : public QObject {
    Q_OBJECT
public:
    MainTimers(Program& program, HandlerGuard& guard);

    // The first tick right away, then the seconds and the traffic meter.
    void start();
    // A tick soon; asks made before it runs are one tick.
    void requestTick();
    // Runs after every tick, nested ones included: the watches that wake the tick take
    // note of what the tick itself did.
    void addAfterTick(std::function<void()> afterTick) {
        afterTick_.push_back(std::move(afterTick));
    }
    // Runs at the start of every second after the clock and the limit watch, in the same
    // wake-up: work that needs a look once a second adds no wake-ups of its own.
    void addAfterSecond(std::function<void()> afterSecond) {
        afterSecond_.push_back(std::move(afterSecond));
    }

private:
    void runTick();
    void runSecond();
    void runTrafficSample();
    void armSecond();

    Program& program_;
    HandlerGuard& guard_;
    std::vector<std::function<void()>> afterTick_;
    std::vector<std::function<void()>> afterSecond_;
    QTimer tick_;
    QTimer second_;
    QTimer traffic_;
    QElapsedTimer sinceSample_;
    qint64 secondDue_ = 0;  // the wall clock's millisecond the second's timer was armed for
};

}  // namespace minzaro::ui
