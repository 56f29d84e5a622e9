/*
 * Gives the shared LimitDialog what is particular to the traffic limit: setting names, text check,
 * messages and the Limits member to work on. The stored limit can also be read without a dialog.
 */
#include "limits/TrafficLimitDialog.h"

#include "model/NumberReading.h"
#include "platform/SettingsAccess.h"

namespace minzaro {

namespace {
constexpr LimitDialogKind kTrafficLimit{
    {settings::kTrafficLimitMByte, settings::kTrafficLimitFunction, settings::kTrafficLimitHangUp},
    mbyteRefusal,
    settings::kTrafficLimitOn,
    "Traffic-Funktion ist jetz Aktiv.",
    "Traffic-Funktion ist jetz aus."};
}  // namespace

const char* mbyteRefusal(std::string_view text) {
    const DecimalReading decimal = readDecimal(text);
    if (!decimal.ok) return "Es sind nur Zahlen möglich.";
    // Tested on the decimal value, before the integer reading, so a zero gets this message and not
    // the one for an invalid value.
    if (decimal.value == 0) return "Geben Sie eine Zahl die Größe als 0 ist ein.";
    const IntegerReading mbyte = readInteger(text);
    if (!mbyte.ok) return "Die Byte angabe ist ein üngüldiger wert.";
    if (mbyte.value < 0) return "Es gibt keine minus Bytes.";
    return nullptr;
}

std::int32_t storedTrafficLimitMByte(SettingsStore& settings) {
    // Takes the setting's name from kTrafficLimit, the same description the dialog is built with,
    // so both use one entry.
    return limitOf(settings::read(settings, kTrafficLimit.names.number));
}

TrafficLimitDialog::TrafficLimitDialog(SettingsStore& settings, UserInterface& ui)
    : LimitDialog(settings, ui, kTrafficLimit, &Limits::traffic) {}

void showTrafficLimitDialog(TrafficLimitDialog& dialog, SettingsStore& settings,
                            UserInterface& ui) {
    dialog.runMenu(settings, ui);
}

}  // namespace minzaro
