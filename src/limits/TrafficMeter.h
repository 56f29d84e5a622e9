#pragma once

#include "platform/InterfaceTable.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "tracking/MainForm.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// Traffic and speed of the measured interface into Label26 and Label28.
// (Being built with the traffic work.)
class TrafficMeter {
public:
    TrafficMeter(MainForm& form, TrackerState& state, InterfaceTable& table, SettingsStore& settings,
                 UserInterface& ui)
        : form_(form), state_(state), table_(table), settings_(settings), ui_(ui) {}

    // The start-up; false when the interface table cannot be read at all, which
    // stops the tracker's tick for the run.
    [[nodiscard]] bool FormCreate() { return true; }
    void Timer3Timer() {}

private:
    [[maybe_unused]] MainForm& form_;
    [[maybe_unused]] TrackerState& state_;
    [[maybe_unused]] InterfaceTable& table_;
    [[maybe_unused]] SettingsStore& settings_;
    [[maybe_unused]] UserInterface& ui_;
};

}  // namespace minzaro
