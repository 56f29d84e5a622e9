#pragma once

#include "fakes/FakeHangUpSound.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "limits/LimitWatch.h"
#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"
#include "model/Fields.h"
#include "model/TrackerState.h"

namespace minzaro::test {

// The limit watch over a test's main form and tracker state, with both limit
// dialogs on fake settings, and the line, the sound and the boxes faked.
struct LimitWatchRig {
    LimitWatchRig(MainWindowFields& form, TrackerState& state)
        : figures{form.logLines}, watch{form, figures, state, hangUp, sound, ui} {
        time.edit(watch.limits());
        traffic.edit(watch.limits());
    }

    FakeSettings settings;
    FakeUserInterface ui;
    FakeHangUp hangUp;
    FakeSound sound;
    TimeLimitDialog time{settings, ui};
    TrafficLimitDialog traffic{settings, ui};
    LogFigures figures;
    LimitWatch watch;
};

}  // namespace minzaro::test
