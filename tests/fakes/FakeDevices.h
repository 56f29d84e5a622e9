#pragma once

#include "fakes/FakeHangUpSound.h"
#include "fakes/FakeInterfaceTable.h"
#include "tracking/Services.h"

namespace minzaro::test {

// What every test program has as fakes whatever else it runs on: the network
// interfaces, the hang-up and the sound, with the user interface a rig chooses (boxes
// scripted at once, or the real boxes noted). servicesWith() names the program's
// services in one place, so that a service added to the program reaches every rig.
template <class Ui>
struct FakeDevices {
    FakeInterfaceTable interfaces;
    FakeHangUp hangUp;
    FakeSound sound;
    Ui ui;

    // The devices above together with the rig's own clock, settings and connection;
    // those must outlive the returned services, as the devices do.
    [[nodiscard]] Services servicesWith(Clock& clock, SettingsStore& settings,
                                        ConnectionSource& connection) {
        return {clock, settings, connection, interfaces, hangUp, sound, ui};
    }
};

}  // namespace minzaro::test
