#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "model/Signal.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/ticks/WallClockAlarm.h"

namespace minzaro::ui {

// The main window's timers, and the order in which one second runs (docs/tick.md):
//
//   the second's wake-up, at the start of every second of the wall clock:
//     asks for the tick, which runs as soon as this wake-up returns to the event loop;
//     sampleTraffic: the traffic sample;
//     everySecond: the limit watch, then the online clock;
//     afterSecond: the early warnings and the tray's budget text;
//   the tick, whenever it was asked for (by the second, a link, the settings file or an
//   edit; a burst of asks gives one tick):
//     the dialogs' timers: their deferred loads and the tariff table's mirroring;
//     tick: the tick's stages, in the order of Tracker::tickStages;
//     afterTick: the watches take note of what the tick did, the settings' problems are
//     told.
//
// The traffic sample is taken in the second's wake-up, so each second wakes the program
// once however late a wake-up came; the meter learns how long it was since the sample
// before, so that its speed text still tells the bytes of 1020 ms.
//
// At rest (the window hidden and no connection up) nothing runs each second: nothing of
// it can be seen, and nothing is counted. The program then sleeps until a link, the
// settings file or the window wakes the tick, or until the next moment the tick must
// meet (Tracker::untilNeededTick: the next day); each tick at rest also runs the second's
// work, so that the limits and the tray's texts follow whatever woke it.
//
// Each timer is single-shot and armed again before its work starts: a box shown by
// that work runs a nested event loop, and a repeating timer would not fire again until
// its own handler returned. So every timer keeps running under every box and dialog.
class MainTimers : public QObject {
    Q_OBJECT
public:
    MainTimers(Program& program, HandlerGuard& guard);

    // The first tick right away, then the seconds.
    void start();
    // A tick soon; asks made before it runs are one tick.
    void requestTick();
    // A tick was asked for and has not started yet.
    [[nodiscard]] bool tickPending() const { return tick_.isActive(); }
    // Whether the user can see the main window (not hidden to the tray, not minimised).
    // A window shown again gets a tick at once, so that its figures are this moment's.
    void windowShown(bool shown);
    // No timer runs each second now; only the alarm for the next needed moment is set.
    [[nodiscard]] bool resting() const { return resting_; }
    // The wall clock's millisecond at which a rest ends by itself, or -1 while there is
    // no such moment (not at rest).
    [[nodiscard]] qint64 restEndsAt() const { return alarm_.armed() ? alarm_.moment() : -1; }
    // Told after every tick, nested ones included: the watches that wake the tick take
    // note of what the tick itself did.
    Signal<> afterTick;
    // Told at the start of every second after the clock and the limit watch, in the same
    // wake-up, and after each tick at rest: work that needs a look once a second adds no
    // wake-ups of its own.
    Signal<> afterSecond;

private:
    void runSecond();
    void runTick();
    void armSecond();
    void sampleTraffic();
    // Rests or wakes as the window and the connection now ask.
    void settle();

    Program& program_;
    HandlerGuard& guard_;
    QTimer tick_{this};
    QTimer second_{this};
    WallClockAlarm alarm_{[this] { requestTick(); }};
    QElapsedTimer sinceSample_;
    qint64 secondDue_ = 0;  // the wall clock's millisecond the second's timer was armed for
    bool shown_ = true;
    bool resting_ = false;
};

}  // namespace minzaro::ui
