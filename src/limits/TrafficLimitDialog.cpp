#include "limits/TrafficLimitDialog.h"

#include "model/NumberReading.h"
#include "model/SettingsKeys.h"

namespace minzaro {

namespace {
constexpr LimitDialogKind kTrafficLimit{
    {keys::kTrafficLimitMByte, keys::kTrafficLimitFunction, keys::kTrafficLimitHangUp},
    mbyteRefusal,
    keys::kTrafficLimitOn,
    "Traffic-Funktion ist jetz Aktiv.",
    "Traffic-Funktion ist jetz aus."};
}  // namespace

const char* mbyteRefusal(std::string_view text) {
    const DecimalReading decimal = readDecimal(text);
    if (!decimal.ok) return "Es sind nur Zahlen möglich.";
    if (decimal.value == 0) return "Geben Sie eine Zahl die Größe als 0 ist ein.";
    const IntegerReading mbyte = readInteger(text);
    if (!mbyte.ok) return "Die Byte angabe ist ein üngüldiger wert.";
    if (mbyte.value < 0) return "Es gibt keine minus Bytes.";
    return nullptr;
}

std::int32_t storedTrafficLimitMByte(SettingsStore& settings) {
    return limitOf(settings.read(kTrafficLimit.names.number));
}

TAboutBox3::TAboutBox3(SettingsStore& settings, UserInterface& ui)
    : LimitDialog(
          settings, ui, kTrafficLimit,
          {TrafficLimitMByte, TrafficLimitState, TrafficLimitText, TrafficFunctionOn,
           TrafficAlarmFired, TrafficDialogConfirmed, TrafficDialogFailed, TrafficDialogLoad}) {}

void rafficEinstellungen1Click(TAboutBox3& dialog, TrackerState& state, SettingsStore& settings,
                               UserInterface& ui) {
    dialog.runMenu(state.TrafficLimitOn, settings, ui);
}

}  // namespace minzaro
