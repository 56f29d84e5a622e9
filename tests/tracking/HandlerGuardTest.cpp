#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "fakes/FakeUserInterface.h"
#include "tracking/HandlerGuard.h"
#include "ui/LiveProgram.h"

namespace minzaro::test {
namespace {

TEST(HandlerGuard, shows_an_error_that_recurs_at_every_tick_once) {
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    bool failing = true;
    auto tick = [&] {
        if (failing) throw std::runtime_error("Netzwerkschnittstellen nicht lesbar");
    };
    for (int i = 0; i < 100; ++i)
        guard.run("Timer1Timer", tick);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Netzwerkschnittstellen nicht lesbar"});

    guard.run("Timer2Timer", [] { throw std::runtime_error("anders"); });
    guard.run("Timer1Timer", [] { throw std::runtime_error("neu"); });
    EXPECT_EQ(ui.boxes.size(), 3u) << "another handler's error and a new error are shown";

    failing = false;
    guard.run("Timer1Timer", tick);
    failing = true;
    guard.run("Timer1Timer", tick);
    EXPECT_EQ(ui.boxes.size(), 4u) << "after a clean run the same error is news again";
}

// On the real event loop: a tick that fails the same way again and again, each tick
// armed before its work as the main window's are, so they go on under the error box.
TEST(HandlerGuard, ticks_failing_under_the_error_box_do_not_stack_boxes) {
    RecordingUserInterface ui;
    HandlerGuard guard(ui);
    int ticks = 0;
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        tick.start(5);
        ++ticks;
        guard.run("Timer1Timer", [] { throw std::runtime_error("kaputt"); });
    });
    tick.start(0);
    int ticksAtBox = 0;
    std::size_t mostBoxes = 0;
    UserScript user;
    user.then([] { return openBoxes().size() == 1; }, [&] { ticksAtBox = ticks; })
        .then(
            [&] {
                mostBoxes = std::max(mostBoxes, openBoxes().size());
                return ticks >= ticksAtBox + 10;
            },
            answerTopBox);
    ASSERT_TRUE(user.run(std::chrono::seconds(5)));
    tick.stop();
    EXPECT_EQ(mostBoxes, 1u);
    EXPECT_EQ(ui.texts, std::vector<std::string>{"kaputt"});
}

// A handler that returns its failure as a text is held to the same rule as one that
// throws: each failure once, until a clean run, and no exception reaches the caller.
TEST(HandlerGuard, a_failure_returned_as_a_text_is_shown_as_a_thrown_one) {
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    std::string failure = "Einstellungsdatei nicht lesbar";
    const auto handler = [&] { return failure; };
    for (int i = 0; i < 3; ++i)
        guard.runReporting("Einstellungen", handler);
    EXPECT_EQ(ui.boxes.size(), 1u);
    failure.clear();
    guard.runReporting("Einstellungen", handler);
    failure = "Einstellungsdatei nicht lesbar";
    guard.runReporting("Einstellungen", handler);
    EXPECT_EQ(ui.boxes.size(), 2u) << "after a clean run the same failure is news again";

    EXPECT_NO_THROW(guard.runReporting("Einstellungen", []() -> std::string { throw 42; }));
    EXPECT_EQ(ui.texts().back(), "Unbekannter Fehler");
}

TEST(HandlerGuard, keeps_every_exception_away_from_the_caller) {
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    EXPECT_NO_THROW(guard.run("x", [] { throw 42; }));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Unbekannter Fehler"});
}

}  // namespace
}  // namespace minzaro::test
