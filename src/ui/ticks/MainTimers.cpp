#include "ui/ticks/MainTimers.h"

#include <QDateTime>
#include <algorithm>

namespace minzaro::ui {

namespace {

// The second's timer fires this long after the second begins, so that the clock
// the tick reads shows the new second for sure.
constexpr int kPastTheSecondMs = 2;

}  // namespace

MainTimers::MainTimers(Program& program, HandlerGuard& guard) : program_(program), guard_(guard) {
    for (QTimer* timer : {&tick_, &second_})
        timer->setSingleShot(true);
    tick_.setInterval(0);
    second_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &MainTimers::runTick);
    connect(&second_, &QTimer::timeout, this, &MainTimers::runSecond);
}

void MainTimers::start() {
    requestTick();
    armSecond();
    sinceSample_.start();
}

void MainTimers::requestTick() {
    if (!tick_.isActive()) tick_.start();
}

void MainTimers::windowShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (shown_ && resting_) requestTick();
    settle();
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
    // The sample first: a limit's message that everySecond opens runs a nested event loop
    // for as long as it stays open, and the seconds inside it must still count traffic.
    sampleTraffic();
    guard_.run("everySecond", [this] { program_.tracker.everySecond(); });
    afterSecond.notify();
}

void MainTimers::runTick() {
    Tracker& tracker = program_.tracker;
    const unsigned before = tracker.ticksStarted();
    // The dialogs' deferred loads first, so that no limit is ever judged before it is
    // loaded, even by a clock step under a box of this very tick.
    guard_.run("dialogTimers", [this] { program_.dialogTimers(); });
    guard_.run("tick", [&tracker] { tracker.tick(); });
    afterTick.notify();
    // A tick nested in this one skipped the stage this one was in; one more catches up.
    if (tracker.ticksStarted() - before > 1) requestTick();
    // At rest no second follows: what it would have looked at, it looks at now.
    if (resting_) {
        guard_.run("everySecond", [&tracker] { tracker.everySecond(); });
        afterSecond.notify();
    }
    settle();
}

// ---- the timers ----

void MainTimers::armSecond() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 intoSecond = now % 1000;
    second_.start(static_cast<int>(1000 - intoSecond) + kPastTheSecondMs);
    secondDue_ = now - intoSecond + 1000;
}

void MainTimers::sampleTraffic() {
    const std::chrono::milliseconds sinceLast{sinceSample_.restart()};
    guard_.run("sampleTraffic", [this, sinceLast] { program_.tracker.sampleTraffic(sinceLast); });
}

void MainTimers::settle() {
    const bool rest = !shown_ && !program_.tracker.state.online;
    if (rest) {
        second_.stop();
        resting_ = true;
        // A minute should the clock fail to tell; never sooner than the next second.
        std::chrono::seconds until{60};
        guard_.run("untilNeededTick",
                   [this, &until] { until = program_.tracker.untilNeededTick(); });
        until = std::max(until, std::chrono::seconds{1});
        // Reckoned from the start of this second, as the clock's texts are.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 at = now - now % 1000 + static_cast<qint64>(until.count()) * 1000;
        alarm_.at(std::max(at, now) + kPastTheSecondMs);
        return;
    }
    alarm_.disarm();
    if (!resting_) return;
    resting_ = false;
    // The first sample after a rest tells the bytes since the one before it, scaled to
    // the meter's interval as any late sample is.
    armSecond();
}

}  // namespace minzaro::ui
