#pragma once

#include "platform/Clock.h"
#include "platform/ConnectionSource.h"
#include "platform/HangUp.h"
#include "platform/InterfaceTable.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/UserInterface.h"

namespace minzaro {

// The operating system's services as the logic uses them.
struct Services {
    Clock& clock;
    SettingsStore& settings;
    ConnectionSource& connection;
    InterfaceTable& interfaces;
    HangUp& hangUp;
    Sound& sound;
    UserInterface& ui;
};

}  // namespace minzaro
