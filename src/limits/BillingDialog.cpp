/*
 * Carries the billing day and three switches between the settings, the dialog's boxes and the
 * tracker's state. The first timerStep fills the boxes, and cancelClicked fills them again, which
 * drops the user's edits. okClicked checks the day, stores only what changed and then updates the
 * state. It reports through refused and confirmed, and showBillingDialog opens the dialog again as
 * long as refused is set.
 */
#include "limits/BillingDialog.h"

#include <optional>
#include <utility>
#include <vector>

#include "log/BillingPeriod.h"
#include "model/NumberReading.h"
#include "platform/SettingsAccess.h"

namespace minzaro {

const char* billingDayRefusal(std::string_view text) {
    const IntegerReading day = readInteger(text);
    if (!day.ok || day.value < 1 || day.value > 31)
        return "Der Abrechnungstag ist ein Tag des Monats von 1 bis 31.";
    return nullptr;
}

BillingDialog::BillingDialog(SettingsStore& settings, UserInterface& ui, TrackerState& state)
    : settings_(settings), ui_(ui), state_(state) {
    billingDayBox.onClick = [this] { showDayBox(); };
}

void BillingDialog::showDayBox() {
    dayBox.setEnabled(billingDayBox.checked());
}

void BillingDialog::timerStep() {
    // Loads once only; a later step would overwrite what the user has typed.
    if (loaded_) return;
    loaded_ = true;
    load();
}

void BillingDialog::load() {
    const int day = billingDayOf(settings::read(settings_, settings::kBillingDay));
    state_.billingDay = static_cast<std::uint8_t>(day);
    billingDayBox.setChecked(day > 0);
    // A day of 0 means that none is set; the box then offers 1 while its switch stays off.
    dayBox.setText(day > 0 ? std::to_string(day) : "1");
    showDayBox();
    countSentBox.setChecked(settings::readFlag(settings_, settings::kCountSent));
    exactCountBox.setChecked(settings::readFlag(settings_, settings::kExactTraffic));
    loadHangUpSwitch();
}

void BillingDialog::loadHangUpSwitch() {
    hangUpBox.setChecked(settings::readFlag(settings_, settings::kTimeLimitHangUp));
}

void BillingDialog::okClicked() {
    if (billingDayBox.checked()) {
        // A refusal returns before anything is written, so settings and state keep their old
        // values.
        if (const char* refusal = billingDayRefusal(dayBox.text())) {
            ui_.information(refusal);
            refused = true;
            return;
        }
    }
    const int day = billingDayBox.checked() ? readInteger(dayBox.text()).value : 0;
    // Off is stored only where on was stored before: until the user switches a
    // value on, the settings file does not hear of it.
    std::vector<settings::Assignment> values;
    const std::optional<std::string> storedDay = settings::find(settings_, settings::kBillingDay);
    const std::string dayText = day > 0 ? std::to_string(day) : std::string();
    // With "15" stored, switching off writes the empty text, 15 again writes nothing; with nothing
    // stored, only a day above 0 is written.
    if (storedDay ? *storedDay != dayText : day > 0)
        values.emplace_back(settings::kBillingDay, dayText);
    auto flagChange = [&](const settings::FlagSetting& setting, bool on) {
        const std::optional<std::string> stored = settings::find(settings_, setting);
        const std::string text = settings::flagText(on);
        if (stored ? *stored != text : on) values.emplace_back(setting, on);
    };
    flagChange(settings::kCountSent, countSentBox.checked());
    flagChange(settings::kExactTraffic, exactCountBox.checked());
    const std::optional<std::string> storedHangUp =
        settings::find(settings_, settings::kTimeLimitHangUp);
    const bool hangUp = hangUpBox.checked();
    // Compares the meaning, not the text as flagChange does, so a stored value that already reads
    // as the chosen state is left as it is.
    if (storedHangUp ? settings::isOn(*storedHangUp) != hangUp : hangUp)
        values.emplace_back(settings::kTimeLimitHangUp, hangUp);
    if (!values.empty()) settings::write(settings_, values);
    state_.billingDay = static_cast<std::uint8_t>(day);
    dayBox.setText(day > 0 ? std::to_string(day) : dayBox.text());
    confirmed = true;
}

void BillingDialog::cancelClicked() {
    load();
}

void showBillingDialog(BillingDialog& dialog, UserInterface& ui) {
    // Read before the loop, not in it, so that a refused OK keeps the user's choice.
    dialog.loadHangUpSwitch();
    do {
        // okClicked only ever sets these flags; without the reset, one refusal would reopen the
        // dialog for ever.
        dialog.refused = false;
        dialog.confirmed = false;
        ui.showModal(dialog);
    } while (dialog.refused);
}

}  // namespace minzaro
