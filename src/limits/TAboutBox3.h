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

// Why the traffic dialog's OK refuses an MByte text, or nullptr when it accepts it.
[[nodiscard]] const char* mbyteRefusal(std::string_view text);

// The traffic-limit dialog "Traffic-Function": a limit in MByte and the box that
// switches the traffic watch on. Its hidden box is stored but drives nothing: the
// time dialog's box decides the hang-up for both limits.
class TAboutBox3 : public ModalDialog {
public:
    static constexpr std::uint8_t kIdle = 0, kEdited = 1, kLoadPending = 2;

    TAboutBox3(SettingsStore& settings, UserInterface& ui);
    TAboutBox3(const TAboutBox3&) = delete;
    TAboutBox3& operator=(const TAboutBox3&) = delete;

    TextField Edit1{"1"};  // MByte
    CheckField CheckBox1;  // "Funktion anschalten"
    CheckField CheckBox2;  // "Verbindung Trennen?", hidden from the user

    // Runs from program start, shown or not: loads the stored values once.
    void Timer1Timer();
    void CheckBox1Click();
    void Button1Click();  // OK
    void Button2Click();  // "Abrechen": the stored values come back
    void LoadLimitSettings();
    void einstellungen_speichern1();

    std::int32_t TrafficLimitMByte = 0;
    LimitState TrafficLimitState = LimitState::NotLoaded;  // what the watch may judge
    std::string TrafficLimitText;
    std::uint8_t TrafficFunctionOn = 0;
    std::uint8_t TrafficAlarmFired = 0;
    std::uint8_t TrafficDialogConfirmed = 0;
    std::uint8_t TrafficDialogFailed = 0;
    std::uint8_t TrafficDialogLoad = kLoadPending;

private:
    void refuse(const char* text);

    SettingsStore& settings_;
    UserInterface& ui_;
};

using TrafficLimitDialog = TAboutBox3;

// "&Traffic Einstellungen": shows the dialog until its input is accepted or
// dropped, then switches the traffic watch on or off and stores that.
void rafficEinstellungen1Click(TAboutBox3& dialog, TrackerState& state, SettingsStore& settings,
                               UserInterface& ui);

}  // namespace minzaro
