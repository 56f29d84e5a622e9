#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/LimitDialog.h"
#include "limits/LimitSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// Why the time dialog's OK refuses an hours text, or nullptr when it accepts it.
[[nodiscard]] const char* hoursRefusal(std::string_view text);

// The time limit in hours as the dialog loads it from the settings.
[[nodiscard]] std::int32_t storedTimeLimitHours(SettingsStore& settings);

// The time-limit dialog "Zeit Einstellungen": a limit in hours (limitBox), the box that
// switches the time watch on, and the hidden box that makes both alarms hang up.
class TimeLimitDialog : public LimitDialog {
public:
    TimeLimitDialog(SettingsStore& settings, UserInterface& ui);

    // The deferred load, then the hang-up flag as it is stored now: the switch in
    // "Abrechnung" and a hand edit of the file set it, and the watch reads it here.
    void timerStep();
    void hangUpClicked();
    void hoursChanged();
    // Takes the stored hang-up flag first, so that OK never writes an older one back.
    void okClicked();
    void cancelClicked() { loadLimitSettings(); }  // "Abrechen": the stored values come back
    void saveSettings() { storeSettings(); }

private:
    void followHangUpFlag();

    SettingsStore& settings_;
};

// "&Zeitlimit Einstellungen": shows the dialog until its input is accepted or
// dropped, then switches the time watch on or off and stores that.
void showTimeLimitDialog(TimeLimitDialog& dialog, SettingsStore& settings, UserInterface& ui);

}  // namespace minzaro
