#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/FakeUserInterface.h"
#include "tracking/HandlerGuard.h"

namespace minzaro::test {
namespace {

TEST(HandlerGuard, ShowsAnErrorThatRecursAtEveryTickOnce) {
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

TEST(HandlerGuard, NestedTicksUnderTheErrorBoxDoNotStackBoxes) {
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    auto tick = [] { throw std::runtime_error("kaputt"); };
    int nested = 0;
    ui.whileBoxOpen = [&] {
        if (++nested < 5) guard.run("Timer1Timer", tick);
    };
    guard.run("Timer1Timer", tick);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(HandlerGuard, KeepsEveryExceptionAwayFromTheCaller) {
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    EXPECT_NO_THROW(guard.run("x", [] { throw 42; }));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Unbekannter Fehler"});
}

}  // namespace
}  // namespace minzaro::test
