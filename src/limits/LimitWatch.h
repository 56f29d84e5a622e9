#pragma once

#include "limits/TAboutBox1.h"
#include "limits/TAboutBox3.h"
#include "platform/HangUp.h"
#include "platform/Sound.h"
#include "platform/UserInterface.h"
#include "tracking/MainForm.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// The traffic and the time check, the first work of every Timer2 tick.
// (Being built with the limit work.)
class LimitWatch {
public:
    LimitWatch(MainForm& form, TrackerState& state, TAboutBox1& timeDialog, TAboutBox3& trafficDialog,
               HangUp& hangUp, Sound& sound, UserInterface& ui)
        : form_(form), state_(state), timeDialog_(timeDialog), trafficDialog_(trafficDialog),
          hangUp_(hangUp), sound_(sound), ui_(ui) {}

    void check() {}

private:
    [[maybe_unused]] MainForm& form_;
    [[maybe_unused]] TrackerState& state_;
    [[maybe_unused]] TAboutBox1& timeDialog_;
    [[maybe_unused]] TAboutBox3& trafficDialog_;
    [[maybe_unused]] HangUp& hangUp_;
    [[maybe_unused]] Sound& sound_;
    [[maybe_unused]] UserInterface& ui_;
};

}  // namespace minzaro
