#include "ui/ticks/MainTimers.h"

#include <QDateTime>

namespace minzaro::ui {

namespace {

constexpr int kTrafficSampleMs = 1020;
// As much as Qt lets its timers fire early or late by default (a coarse timer: 5 % of
// the interval). A traffic sample falling due that soon after a second's start runs in
// the second's wake-up instead of waking the program once more 20 ms later.
constexpr int kTrafficSlackMs = kTrafficSampleMs / 20;
// The second's timer fires this long after the second begins, so that the clock
// the tick reads shows the new second for sure.
constexpr int kPastTheSecondMs = 2;

}  // namespace

MainTimers::MainTimers(Program& program, HandlerGuard& guard) : program_(program), guard_(guard) {
    for (QTimer* timer : {&tick_, &second_, &traffic_})
        timer->setSingleShot(true);
    tick_.setInterval(0);
    second_.setTimerType(Qt::PreciseTimer);
    traffic_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &MainTimers::runTick);
    connect(&second_, &QTimer::timeout, this, &MainTimers::runSecond);
    connect(&traffic_, &QTimer::timeout, this, &MainTimers::runTrafficSample);
}

void MainTimers::start() {
    requestTick();
    armSecond();
    // The first sample falls due with the second's wake-up nearest to one interval from
    // now; from then on each second's wake-up finds the next sample due in it.
    int first = second_.remainingTime();
    while (first + 500 < kTrafficSampleMs)
        first += 1000;
    traffic_.start(first);
    sinceSample_.start();
}

void MainTimers::requestTick() {
    if (!tick_.isActive()) tick_.start();
}

// ---- one second, in its order ----

void MainTimers::runSecond() {
    // A timer may fire a little early; the second it was armed for has then not begun
    // yet. One that fires late, even by more than half a second, is no early one: its
    // second has begun (a clock set back by more than that starts the count afresh).
    const qint64 early = secondDue_ - QDateTime::currentMSecsSinceEpoch();
    if (early > 0 && early < 500) {
        armSecond();
        return;
    }
    armSecond();
    // The tick runs once this wake-up is back in the event loop.
    requestTick();
    guard_.run("Timer2Timer", [this] { program_.Form1.Timer2Timer(); });
    // A box of Timer2's may have been open meanwhile, with the sample taken under it.
    if (const int due = traffic_.remainingTime(); due >= 0 && due <= kTrafficSlackMs)
        runTrafficSample();
    afterSecond.notify();
}

void MainTimers::runTick() {
    TForm1& form1 = program_.Form1;
    const unsigned before = form1.ticksStarted();
    // The dialogs' deferred loads first, so that no limit is ever judged before it is
    // loaded, even by a clock step under a box of this very tick.
    guard_.run("DialogTimers", [this] { program_.dialogTimers(); });
    guard_.run("Timer1Timer", [&form1] { form1.Timer1Timer(); });
    afterTick.notify();
    // A tick nested in this one skipped the stage this one was in; one more catches up.
    if (form1.ticksStarted() - before > 1) requestTick();
}

// ---- the timers ----

void MainTimers::armSecond() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 intoSecond = now % 1000;
    second_.start(static_cast<int>(1000 - intoSecond) + kPastTheSecondMs);
    secondDue_ = now - intoSecond + 1000;
}

void MainTimers::runTrafficSample() {
    traffic_.start(kTrafficSampleMs);
    const std::chrono::milliseconds sinceLast{sinceSample_.restart()};
    guard_.run("Timer3Timer", [this, sinceLast] { program_.Form1.Timer3Timer(sinceLast); });
}

}  // namespace minzaro::ui
