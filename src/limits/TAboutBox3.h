#pragma once

#include <cstdint>

#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// The traffic-limit dialog "Traffic-Function". (Being built with the limit work.)
class TAboutBox3 : public ModalDialog {
public:
    TAboutBox3(SettingsStore& settings, UserInterface& ui) : settings_(settings), ui_(ui) {}

    void Timer1Timer() {}

    std::int32_t TrafficLimitMByte = 0;
    std::uint8_t TrafficAlarmFired = 0;

private:
    [[maybe_unused]] SettingsStore& settings_;
    [[maybe_unused]] UserInterface& ui_;
};

// "&Traffic Einstellungen".
inline void rafficEinstellungen1Click(TAboutBox3&, TrackerState&, SettingsStore&, UserInterface&) {}

}  // namespace minzaro
