#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/LimitDialog.h"
#include "limits/LimitSettings.h"
#include "model/TrackerState.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// Why the time dialog's OK refuses an hours text, or nullptr when it accepts it.
[[nodiscard]] const char* hoursRefusal(std::string_view text);

// The time limit in hours as the dialog loads it from the settings.
[[nodiscard]] std::int32_t storedTimeLimitHours(SettingsStore& settings);

// The time-limit dialog "Zeit Einstellungen": a limit in hours (Edit1), the box that
// switches the time watch on, and the hidden box that makes both alarms hang up.
class TAboutBox1 : public LimitDialog {
public:
    TAboutBox1(SettingsStore& settings, UserInterface& ui);

    // The deferred load, then the hang-up flag as it is stored now: the switch in
    // "Abrechnung" and a hand edit of the file set it, and the watch reads it here.
    void Timer1Timer();
    void CheckBox2Click();
    void Edit1Change();
    // Takes the stored hang-up flag first, so that OK never writes an older one back.
    void OKButtonClick();
    void Button1Click() { LoadLimitSettings(); }  // "Abrechen": the stored values come back
    void einstellungen_speichern() { storeSettings(); }

    std::int32_t TimeLimitHours = 0;
    LimitState TimeLimitState = LimitState::NotLoaded;  // what the watch may judge
    std::string TimeLimitText;
    std::uint8_t TimeFunctionOn = 0;
    std::uint8_t HangUpOnLimit = 0;  // read by the limit watch for both limits
    std::uint8_t TimeAlarmFired = 0;
    std::uint8_t TimeDialogConfirmed = 0;
    std::uint8_t TimeDialogFailed = 0;
    std::uint8_t TimeDialogLoad = kLoadPending;

private:
    void followHangUpFlag();

    SettingsStore& settings_;
};

// "&Zeitlimit Einstellungen": shows the dialog until its input is accepted or
// dropped, then switches the time watch on or off and stores that.
void ZeitlimitEinstellungen1Click(TAboutBox1& dialog, TrackerState& state, SettingsStore& settings,
                                  UserInterface& ui);

}  // namespace minzaro
