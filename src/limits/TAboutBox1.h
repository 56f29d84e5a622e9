#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/LimitSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "model/Fields.h"
#include "model/TrackerState.h"

namespace minzaro {

// Why the time dialog's OK refuses an hours text, or nullptr when it accepts it.
[[nodiscard]] const char* hoursRefusal(std::string_view text);

// The time-limit dialog "Zeit Einstellungen": a limit in hours, the box that
// switches the time watch on, and the hidden box that makes both alarms hang up.
class TAboutBox1 : public ModalDialog {
public:
    static constexpr std::uint8_t kIdle = 0, kEdited = 1, kLoadPending = 2;

    TAboutBox1(SettingsStore& settings, UserInterface& ui);
    TAboutBox1(const TAboutBox1&) = delete;
    TAboutBox1& operator=(const TAboutBox1&) = delete;

    TextField Edit1{"1"};  // hours
    CheckField CheckBox1;  // "Funktion anschalten"
    CheckField CheckBox2;  // "Verbindung Trennen?", hidden from the user

    // Runs from program start, shown or not: loads the stored values once.
    void Timer1Timer();
    void CheckBox1Click();
    void CheckBox2Click();
    void Edit1Change();
    void OKButtonClick();
    void Button1Click();  // "Abrechen": the stored values come back
    void LoadLimitSettings();
    void einstellungen_speichern();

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
    void refuse(const char* text);

    SettingsStore& settings_;
    UserInterface& ui_;
};

using TimeLimitDialog = TAboutBox1;

// "&Zeitlimit Einstellungen": shows the dialog until its input is accepted or
// dropped, then switches the time watch on or off and stores that.
void ZeitlimitEinstellungen1Click(TAboutBox1& dialog, TrackerState& state, SettingsStore& settings,
                                  UserInterface& ui);

}  // namespace minzaro
