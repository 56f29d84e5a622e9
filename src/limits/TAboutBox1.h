#pragma once

#include <cstdint>

#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// The time-limit dialog "Zeit Einstellungen". (Being built with the limit work.)
class TAboutBox1 : public ModalDialog {
public:
    TAboutBox1(SettingsStore& settings, UserInterface& ui) : settings_(settings), ui_(ui) {}

    void Timer1Timer() {}

    std::int32_t TimeLimitHours = 0;
    std::uint8_t TimeAlarmFired = 0;
    std::uint8_t HangUpOnLimit = 0;

private:
    [[maybe_unused]] SettingsStore& settings_;
    [[maybe_unused]] UserInterface& ui_;
};

// "&Zeitlimit Einstellungen".
inline void ZeitlimitEinstellungen1Click(TAboutBox1&, TrackerState&, SettingsStore&, UserInterface&) {}

}  // namespace minzaro
