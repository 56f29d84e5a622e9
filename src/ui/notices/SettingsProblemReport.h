#pragma once

#include "model/Signal.h"
#include "platform/SettingsStore.h"
#include "tracking/HandlerGuard.h"
#include "ui/ticks/MainTimers.h"

namespace minzaro::ui {

// A broken settings file never stops the program: what is wrong with it is told once,
// by the standard error display under the caption "Einstellungen", after the tick that
// met it. The timers keep running under every box and dialog, so a save from a dialog
// that the file cannot take is told while that dialog is still open.
class SettingsProblemReport {
public:
    SettingsProblemReport(MainTimers& timers, SettingsStore& settings, HandlerGuard& guard);

private:
    Connection afterTick_;
};

}  // namespace minzaro::ui
