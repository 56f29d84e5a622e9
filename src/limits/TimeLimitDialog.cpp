#include "limits/TimeLimitDialog.h"

#include "model/NumberReading.h"
#include "model/Settings.h"
#include "model/SettingsKeys.h"

namespace minzaro {

namespace {
constexpr LimitDialogKind kTimeLimit{
    {keys::kTimeLimitHours, keys::kTimeLimitFunction, keys::kTimeLimitHangUp},
    hoursRefusal,
    keys::kTimeLimitOn,
    "Zeitfunktion ist jetz Aktiv.",
    "Zeitfunktion ist jetz aus."};
}  // namespace

const char* hoursRefusal(std::string_view text) {
    const IntegerReading hours = readInteger(text);
    if (!hours.ok) return "Es sind nur Zahlen möglich.";
    if (static_cast<std::uint16_t>(hours.value) == 0) {
        return "Geben Sie eine Zahl die Größe als 0 ist ein.";
    }
    if (hours.value < 0) return "Es gibt keine minus Stunden.";
    return nullptr;
}

std::int32_t storedTimeLimitHours(SettingsStore& settings) {
    return limitOf(settings.read(kTimeLimit.names.number));
}

TAboutBox1::TAboutBox1(SettingsStore& settings, UserInterface& ui)
    : LimitDialog(settings, ui, kTimeLimit,
                  {TimeLimitHours, TimeLimitState, TimeLimitText, TimeFunctionOn, TimeAlarmFired,
                   TimeDialogConfirmed, TimeDialogFailed, TimeDialogLoad}),
      settings_(settings) {
    Edit1.onChange = [this] { Edit1Change(); };
    CheckBox2.onClick = [this] { CheckBox2Click(); };
}

void TAboutBox1::Timer1Timer() {
    LimitDialog::Timer1Timer();
    followHangUpFlag();
}

void TAboutBox1::followHangUpFlag() {
    // Before the first load the load itself sets the box.
    if (TimeDialogLoad == kLoadPending) return;
    const bool stored = settings::readFlag(settings_, settings::kTimeLimitHangUp);
    if (stored == CheckBox2.checked()) return;
    // Not the user's edit: the deferred load's state stays as it was.
    const std::uint8_t load = TimeDialogLoad;
    CheckBox2.setChecked(stored);
    TimeDialogLoad = load;
}

void TAboutBox1::OKButtonClick() {
    followHangUpFlag();
    confirm();
}

void TAboutBox1::CheckBox2Click() {
    HangUpOnLimit = CheckBox2.checked() ? 1 : 0;
    markEdited();
}

void TAboutBox1::Edit1Change() {
    markEdited();
}

void ZeitlimitEinstellungen1Click(TAboutBox1& dialog, TrackerState& state, SettingsStore& settings,
                                  UserInterface& ui) {
    dialog.runMenu(state.TimeLimitOn, settings, ui);
}

}  // namespace minzaro
