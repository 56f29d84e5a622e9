/*
 * Runs the time limit's dialog: it judges the hours text, loads the stored values on a timer step
 * and stores them again on OK. Loading and OK both turn the text into TimeLimitHours and a
 * TimeLimitState, so the number is usable only together with its state. The menu command leaves
 * the showing and the watch's switching to runLimitMenu, which follows the flags that OK sets.
 */
#include "limits/TAboutBox1.h"

#include "limits/LimitSettings.h"
#include "model/NumberReading.h"
#include "model/SettingsKeys.h"

namespace minzaro {

namespace {
constexpr LimitSettingNames kNames{keys::kTimeLimitHours, keys::kTimeLimitFunction,
                                   keys::kTimeLimitHangUp};
}  // namespace

const char* hoursRefusal(std::string_view text) {
    const IntegerReading hours = readInteger(text);
    if (!hours.ok) return "Es sind nur Zahlen möglich.";
    // Only the low 16 bits are tested: a reading of 65536 becomes 0 and is refused here, while
    // 65537 becomes 1 and passes. -5 becomes 65531 and is left to the sign check below.
    if (static_cast<std::uint16_t>(hours.value) == 0) {
        return "Geben Sie eine Zahl die Größe als 0 ist ein.";
    }
    if (hours.value < 0) return "Es gibt keine minus Stunden.";
    return nullptr;
}

TAboutBox1::TAboutBox1(SettingsStore& settings, UserInterface& ui) : settings_(settings), ui_(ui) {
    Edit1.onChange = [this] { Edit1Change(); };
    CheckBox1.onClick = [this] { CheckBox1Click(); };
    CheckBox2.onClick = [this] { CheckBox2Click(); };
}

void TAboutBox1::Timer1Timer() {
    if (TimeDialogLoad == kEdited) {
        TimeDialogLoad = kIdle;
    } else if (TimeDialogLoad == kLoadPending) {
        // Idle is set before loading, so a load that throws is not tried again at every tick.
        TimeDialogLoad = kIdle;
        LoadLimitSettings();
    }
}

// The tick reaches the field at once, not at OK; runLimitMenu reads it by reference after an
// accepted OK.
void TAboutBox1::CheckBox1Click() {
    TimeFunctionOn = CheckBox1.checked() ? 1 : 0;
    TimeDialogLoad = kEdited;
}

void TAboutBox1::CheckBox2Click() {
    HangUpOnLimit = CheckBox2.checked() ? 1 : 0;
    TimeDialogLoad = kEdited;
}

void TAboutBox1::Edit1Change() {
    TimeDialogLoad = kEdited;
}

void TAboutBox1::LoadLimitSettings() {
    const StoredLimit stored = StoredLimit::read(settings_, kNames);
    TimeLimitText = stored.number;
    TimeLimitHours = readInteger(TimeLimitText).value;
    TimeLimitState = hoursRefusal(TimeLimitText) ? LimitState::Invalid : LimitState::Valid;
    CheckBox1.setChecked(stored.functionOn);
    CheckBox2.setChecked(stored.hangUp);
    Edit1.setText(TimeLimitText);
}

void TAboutBox1::einstellungen_speichern() {
    StoredLimit::write(settings_, kNames, Edit1, CheckBox1, CheckBox2);
}

void TAboutBox1::refuse(const char* text) {
    ui_.information(text);
    TimeDialogFailed = 1;
}

void TAboutBox1::OKButtonClick() {
    // A refused number must not become the limit: the watch would fire (and hang
    // up) at once while the dialog is still asking for a valid one.
    if (const char* refusal = hoursRefusal(Edit1.text())) return refuse(refusal);
    einstellungen_speichern();
    TimeLimitHours = readInteger(Edit1.text()).value;
    TimeLimitState = LimitState::Valid;
    TimeDialogConfirmed = 1;
    TimeAlarmFired = 0;
}

// Sets neither the failed nor the confirmed flag, so runLimitMenu stops asking and leaves the
// watch alone.
void TAboutBox1::Button1Click() {
    LoadLimitSettings();
}

void ZeitlimitEinstellungen1Click(TAboutBox1& dialog, TrackerState& state, SettingsStore& settings,
                                  UserInterface& ui) {
    runLimitMenu({dialog, dialog.TimeDialogFailed, dialog.TimeDialogConfirmed,
                  dialog.TimeFunctionOn, state.TimeLimitOn, keys::kTimeLimitOn,
                  "Zeitfunktion ist jetz Aktiv.", "Zeitfunktion ist jetz aus."},
                 settings, ui);
}

}  // namespace minzaro
