#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "model/Signal.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"

namespace minzaro::ui {

// The main window's timers, and the order in which one second runs (docs/tick.md):
//
//   the second's wake-up, at the start of every second of the wall clock:
//     asks for the tick, which runs as soon as this wake-up returns to the event loop;
//     Timer2Timer: the limit watch, then the online clock;
//     Timer3Timer: the traffic sample, when it falls due in this wake-up;
//     afterSecond: the early warnings and the tray's budget text;
//   the tick, whenever it was asked for (by the second, a link, the settings file or an
//   edit; a burst of asks gives one tick):
//     the dialogs' timers: their deferred loads and the tariff table's mirroring;
//     Timer1Timer: the tick's stages, in the order of TForm1::tickStages;
//     afterTick: the watches take note of what the tick did, the settings' problems are
//     told.
//
// The traffic meter runs every 1020 ms within Qt's default timer tolerance: a sample due
// within 5 % of its interval runs in the second's wake-up, so each second wakes the
// program once, and each sample comes 1000 ms after the one before. The meter learns how
// long after, so that its speed text still tells the bytes of 1020 ms.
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
    // Told after every tick, nested ones included: the watches that wake the tick take
    // note of what the tick itself did.
    Signal<> afterTick;
    // Told at the start of every second after the clock and the limit watch, in the same
    // wake-up: work that needs a look once a second adds no wake-ups of its own.
    Signal<> afterSecond;

private:
    void runSecond();
    void runTick();
    void runTrafficSample();
    void armSecond();

    Program& program_;
    HandlerGuard& guard_;
    QTimer tick_;
    QTimer second_;
    QTimer traffic_;
    QElapsedTimer sinceSample_;
    qint64 secondDue_ = 0;  // the wall clock's millisecond the second's timer was armed for
};

}  // namespace minzaro::ui
