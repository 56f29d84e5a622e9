#pragma once

#include "fakes/FakeHangUpSound.h"
#include "fakes/FakeInterfaceTable.h"
#include "ui/RecordingUserInterface.h"

namespace minzaro::test {

// What a program on the real event loop has as fakes whatever else it runs on: the
// network interfaces, the hang-up and the sound; and its real boxes, each noted.
struct FakeDevices {
    FakeInterfaceTable interfaces;
    FakeHangUp hangUp;
    FakeSound sound;
    RecordingUserInterface ui;
};

}  // namespace minzaro::test
