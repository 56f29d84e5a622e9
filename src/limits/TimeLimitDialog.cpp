/*
 * Adds to the shared LimitDialog an hours check and a hang-up box that follows the stored flag.
 * The timer step runs the base step first, then compares box and store; OK repeats the comparison
 * before it confirms.
 */
#include "limits/TimeLimitDialog.h"

#include "model/NumberReading.h"
#include "platform/SettingsAccess.h"

namespace minzaro {

namespace {
constexpr LimitDialogKind kTimeLimit{
    {settings::kTimeLimitHours, settings::kTimeLimitFunction, settings::kTimeLimitHangUp},
    hoursRefusal,
    settings::kTimeLimitOn,
    "Zeitfunktion ist jetz Aktiv.",
    "Zeitfunktion ist jetz aus."};
}  // namespace

const char* hoursRefusal(std::string_view text) {
    const IntegerReading hours = readInteger(text);
    if (!hours.ok) return "Es sind nur Zahlen möglich.";
    // The test sees the low 16 bits: 65536 leaves 0 there and is refused like 0. It runs before
    // the sign test, so -65536 gets this message too.
    if (static_cast<std::uint16_t>(hours.value) == 0) {
        return "Geben Sie eine Zahl die Größe als 0 ist ein.";
    }
    if (hours.value < 0) return "Es gibt keine minus Stunden.";
    return nullptr;
}

std::int32_t storedTimeLimitHours(SettingsStore& settings) {
    return limitOf(settings::read(settings, kTimeLimit.names.number));
}

TimeLimitDialog::TimeLimitDialog(SettingsStore& settings, UserInterface& ui)
    : LimitDialog(settings, ui, kTimeLimit, &Limits::time), settings_(settings) {
    limitBox.onChange = [this] { hoursChanged(); };
    hangUpBox.onClick = [this] { hangUpClicked(); };
}

void TimeLimitDialog::timerStep() {
    LimitDialog::timerStep();
    followHangUpFlag();
}

void TimeLimitDialog::followHangUpFlag() {
    // Before the first load the load itself sets the box.
    if (load == DialogLoad::Pending) return;
    const bool stored = settings::readFlag(settings_, settings::kTimeLimitHangUp);
    if (stored == hangUpBox.checked()) return;
    // Not the user's edit: the deferred load's state stays as it was.
    const DialogLoad before = load;
    // If this raises onClick, hangUpClicked copies the flag into limits().hangUp and marks the
    // dialog edited; load is put back afterwards for that reason.
    hangUpBox.setChecked(stored);
    load = before;
}

void TimeLimitDialog::okClicked() {
    followHangUpFlag();
    confirm();
}

void TimeLimitDialog::hangUpClicked() {
    // Changes the limits in memory; nothing is written to the store here.
    limits().hangUp = hangUpBox.checked();
    markEdited();
}

void TimeLimitDialog::hoursChanged() {
    markEdited();
}

void showTimeLimitDialog(TimeLimitDialog& dialog, SettingsStore& settings, UserInterface& ui) {
    dialog.runMenu(settings, ui);
}

}  // namespace minzaro
