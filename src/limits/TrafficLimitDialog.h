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

// Why the traffic dialog's OK refuses an MByte text, or nullptr when it accepts it.
[[nodiscard]] const char* mbyteRefusal(std::string_view text);

// The traffic limit in MByte as the dialog loads it from the settings.
[[nodiscard]] std::int32_t storedTrafficLimitMByte(SettingsStore& settings);

// The traffic-limit dialog "Traffic-Function": a limit in MByte (Edit1) and the box
// that switches the traffic watch on. Its hidden box is stored but drives nothing:
// the time dialog's box decides the hang-up for both limits. Neither the hidden box
// nor typing in Edit1 counts as an edit here.
class TAboutBox3 : public LimitDialog {
public:
    TAboutBox3(SettingsStore& settings, UserInterface& ui);

    void Button1Click() { confirm(); }            // OK
    void Button2Click() { LoadLimitSettings(); }  // "Abrechen": the stored values come back
    void einstellungen_speichern1() { storeSettings(); }

    std::int32_t TrafficLimitMByte = 0;
    LimitState TrafficLimitState = LimitState::NotLoaded;  // what the watch may judge
    std::string TrafficLimitText;
    std::uint8_t TrafficFunctionOn = 0;
    std::uint8_t TrafficAlarmFired = 0;
    std::uint8_t TrafficDialogConfirmed = 0;
    std::uint8_t TrafficDialogFailed = 0;
    std::uint8_t TrafficDialogLoad = kLoadPending;
};

// "&Traffic Einstellungen": shows the dialog until its input is accepted or
// dropped, then switches the traffic watch on or off and stores that.
void rafficEinstellungen1Click(TAboutBox3& dialog, TrackerState& state, SettingsStore& settings,
                               UserInterface& ui);

}  // namespace minzaro
