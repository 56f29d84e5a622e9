/*
 * Keeps a traffic limit in step between the settings store, the dialog's fields and the members
 * that hold the limit in force. The timer step loads the stored values; OK checks the typed text,
 * stores the fields and then takes the number over, while a cancel loads again. Load and OK share
 * one check, so a stored text that OK would refuse is marked Invalid.
 */
#include "limits/TAboutBox3.h"

#include "limits/LimitSettings.h"
#include "model/NumberReading.h"
#include "model/SettingsKeys.h"

namespace minzaro {

namespace {
constexpr LimitSettingNames kNames{keys::kTrafficLimitMByte, keys::kTrafficLimitFunction,
                                   keys::kTrafficLimitHangUp};
}  // namespace

// The order of the tests picks the message. The decimal reading comes first, so a text of 0 gets
// the zero message before the integer reading is tried; a text that passes as a decimal can still
// fail as an integer.
const char* mbyteRefusal(std::string_view text) {
    const DecimalReading decimal = readDecimal(text);
    if (!decimal.ok) return "Es sind nur Zahlen möglich.";
    if (decimal.value == 0) return "Geben Sie eine Zahl die Größe als 0 ist ein.";
    const IntegerReading mbyte = readInteger(text);
    if (!mbyte.ok) return "Die Byte angabe ist ein üngüldiger wert.";
    if (mbyte.value < 0) return "Es gibt keine minus Bytes.";
    return nullptr;
}

TAboutBox3::TAboutBox3(SettingsStore& settings, UserInterface& ui) : settings_(settings), ui_(ui) {
    CheckBox1.onClick = [this] { CheckBox1Click(); };
}

void TAboutBox3::Timer1Timer() {
    if (TrafficDialogLoad == kEdited) {
        TrafficDialogLoad = kIdle;
    } else if (TrafficDialogLoad == kLoadPending) {
        // Set before the load: should setting CheckBox1 run CheckBox1Click, its kEdited mark stays
        // until the next step clears it, and no second load follows.
        TrafficDialogLoad = kIdle;
        LoadLimitSettings();
    }
}

void TAboutBox3::CheckBox1Click() {
    TrafficFunctionOn = CheckBox1.checked() ? 1 : 0;
    TrafficDialogLoad = kEdited;
}

// The limit is the stored one, not whatever the box holds while the user types:
// an emptied box would otherwise fire the alarm, and hang up, before OK.
void TAboutBox3::LoadLimitSettings() {
    const StoredLimit stored = StoredLimit::read(settings_, kNames);
    TrafficLimitText = stored.number;
    // The value is taken without looking at ok, so it means something only while TrafficLimitState
    // is Valid.
    TrafficLimitMByte = readInteger(TrafficLimitText).value;
    TrafficLimitState = mbyteRefusal(TrafficLimitText) ? LimitState::Invalid : LimitState::Valid;
    CheckBox1.setChecked(stored.functionOn);
    CheckBox2.setChecked(stored.hangUp);
    Edit1.setText(TrafficLimitText);
}

// Writes the fields as they stand, with no check of its own; Button1Click has to refuse a bad text
// first.
void TAboutBox3::einstellungen_speichern1() {
    StoredLimit::write(settings_, kNames, Edit1, CheckBox1, CheckBox2);
}

void TAboutBox3::refuse(const char* text) {
    ui_.information(text);
    TrafficDialogFailed = 1;
}

// A refusal returns before anything is written, so the stored limit, the number in force and the
// alarm mark stay as they were. After an accepted text the alarm mark is cleared, so the confirmed
// limit starts without an alarm on record.
void TAboutBox3::Button1Click() {
    if (const char* refusal = mbyteRefusal(Edit1.text())) return refuse(refusal);
    einstellungen_speichern1();
    TrafficLimitMByte = readInteger(Edit1.text()).value;
    TrafficLimitState = LimitState::Valid;
    TrafficDialogConfirmed = 1;
    TrafficAlarmFired = 0;
}

void TAboutBox3::Button2Click() {
    LoadLimitSettings();
}

void rafficEinstellungen1Click(TAboutBox3& dialog, TrackerState& state, SettingsStore& settings,
                               UserInterface& ui) {
    runLimitMenu({dialog, dialog.TrafficDialogFailed, dialog.TrafficDialogConfirmed,
                  dialog.TrafficFunctionOn, state.TrafficLimitOn, keys::kTrafficLimitOn,
                  "Traffic-Funktion ist jetz Aktiv.", "Traffic-Funktion ist jetz aus."},
                 settings, ui);
}

}  // namespace minzaro
