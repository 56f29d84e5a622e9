#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/LimitDialog.h"
#include "limits/LimitSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// Why the traffic dialog's OK refuses an MByte text, or nullptr when it accepts it.
[[nodiscard]] const char* mbyteRefusal(std::string_view text);

// The traffic limit in MByte as the dialog loads it from the settings.
[[nodiscard]] std::int32_t storedTrafficLimitMByte(SettingsStore& settings);

// The traffic-limit dialog "Traffic-Function": a limit in MByte (limitBox) and the box
// that switches the traffic watch on. Its hidden box is stored but drives nothing:
// the time dialog's box decides the hang-up for both limits. Neither the hidden box
// nor typing in limitBox counts as an edit here.
class TrafficLimitDialog : public LimitDialog {
public:
    TrafficLimitDialog(SettingsStore& settings, UserInterface& ui);

    void okClicked() { confirm(); }                // OK
    void cancelClicked() { loadLimitSettings(); }  // "Abrechen": the stored values come back
    void saveSettings() { storeSettings(); }
};

// "&Traffic Einstellungen": shows the dialog until its input is accepted or
// dropped, then switches the traffic watch on or off and stores that.
void showTrafficLimitDialog(TrafficLimitDialog& dialog, SettingsStore& settings, UserInterface& ui);

}  // namespace minzaro
