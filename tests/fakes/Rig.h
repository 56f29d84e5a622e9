#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakeConnection.h"
#include "fakes/FakeDevices.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "tracking/Program.h"

namespace minzaro::test {

// The whole program on fakes: a test drives its ticks and its clock by hand.
struct Rig : FakeDevices<FakeUserInterface> {
    FakeClock clock;
    FakeSettings settings;
    FakeConnection connection;
    Services services = servicesWith(clock, settings, connection);
    Program program{services};
    Tracker& tracker = program.tracker;
    MainWindowFields& form = program.tracker.form;
    TrackerState& state = program.tracker.state;
    Limits& limits = program.tracker.watch.limits();

    void tick() {
        program.dialogTimers();
        tracker.tick();
    }

    // One second of the running program: the main tick, the clock, then the tick again.
    void second() {
        clock.advance(1);
        tick();
        tracker.everySecond();
    }

    void goOnline() {
        connection.dialConnections = 1;
        tick();
    }
    void goOffline() {
        connection.dialConnections = 0;
        tick();
    }
};

}  // namespace minzaro::test
