#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fakes/FakeConnection.h"
#include "fakes/FakeDevices.h"
#include "fakes/FakeSettings.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/RecordingUserInterface.h"
#include "ui/ticks/MainTimers.h"

namespace minzaro::test {

inline std::vector<QMessageBox*> openBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

// Answers the box that opened last, as a user presses its OK.
inline void answerTopBox() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
        const auto boxes = openBoxes();
        if (boxes.empty()) return;
        box = boxes.back();
    }
    box->done(QMessageBox::Ok);
}

// Runs the event loop, boxes and all, until done() holds or the time is up; true when
// it held.
inline bool runEventLoopUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

inline void runEventLoopFor(std::chrono::milliseconds span) {
    static_cast<void>(runEventLoopUntil([] { return false; }, span));
}

// A user's actions, each taken once its condition holds. They run from a timer, so
// they also run inside whatever nested event loop an open box is running, as a user's
// clicks would.
class UserScript {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    UserScript& then(Condition when, Action act = {}) {
        steps_.push_back({std::move(when), std::move(act)});
        return *this;
    }

    // Runs the event loop until every step has been taken; false on the timeout, after
    // which every box left open is answered.
    [[nodiscard]] bool run(std::chrono::milliseconds timeout) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { step(); });
        poll.start(5);
        const bool done = runEventLoopUntil([this] { return steps_.empty(); }, timeout);
        poll.stop();
        steps_.clear();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, answerTopBox);
        answer.start(5);
        static_cast<void>(
            runEventLoopUntil([] { return openBoxes().empty(); }, std::chrono::seconds(2)));
        return done;
    }

private:
    struct Step {
        Condition when;
        Action act;
    };

    void step() {
        if (steps_.empty() || !steps_.front().when()) return;
        Step current = std::move(steps_.front());
        steps_.pop_front();
        if (current.act) current.act();
    }

    std::deque<Step> steps_;
};

// The whole program on the real event loop with its real timers and real message
// boxes; the operating system's services are fakes a test sets, but for the clock.
struct LiveProgram : FakeDevices<RecordingUserInterface> {
    explicit LiveProgram(Clock& clockToUse) : clock(clockToUse) {}

    Clock& clock;
    FakeSettings settings;
    FakeConnection connection;
    Services services = servicesWith(clock, settings, connection);
    Program program{services};
    HandlerGuard guard{ui};
    ui::MainTimers timers{program, guard};
    Tracker& tracker = program.tracker;
    MainWindowFields& form = program.tracker.form;
    TrackerState& state = program.tracker.state;
    Limits& limits = program.tracker.watch.limits();

    void start() {
        program.start();
        timers.start();
    }
    // What a link watch does when the kernel reports a change.
    void setDialConnections(int count) {
        connection.dialConnections = count;
        timers.requestTick();
    }
};

}  // namespace minzaro::test
