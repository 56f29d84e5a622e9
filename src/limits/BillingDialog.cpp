#include "limits/BillingDialog.h"

#include <optional>
#include <utility>
#include <vector>

#include "log/BillingPeriod.h"
#include "model/NumberReading.h"
#include "model/Settings.h"

namespace minzaro {

const char* billingDayRefusal(std::string_view text) {
    const IntegerReading day = readInteger(text);
    if (!day.ok || day.value < 1 || day.value > 31)
        return "Der Abrechnungstag ist ein Tag des Monats von 1 bis 31.";
    return nullptr;
}

BillingDialog::BillingDialog(SettingsStore& settings, UserInterface& ui, TrackerState& state)
    : settings_(settings), ui_(ui), state_(state) {
    CheckBox1.onClick = [this] { showDayBox(); };
}

void BillingDialog::showDayBox() {
    Edit1.setEnabled(CheckBox1.checked());
}

void BillingDialog::Timer1Timer() {
    if (loaded_) return;
    loaded_ = true;
    Load();
}

void BillingDialog::Load() {
    const int day = billingDayOf(settings::read(settings_, settings::kBillingDay));
    state_.BillingDay = static_cast<std::uint8_t>(day);
    CheckBox1.setChecked(day > 0);
    Edit1.setText(day > 0 ? std::to_string(day) : "1");
    showDayBox();
    CheckBox2.setChecked(settings::readFlag(settings_, settings::kCountSent));
    ExactCount.setChecked(settings::readFlag(settings_, settings::kExactTraffic));
    LoadHangUpSwitch();
}

void BillingDialog::LoadHangUpSwitch() {
    HangUpAtLimit.setChecked(settings::readFlag(settings_, settings::kTimeLimitHangUp));
}

void BillingDialog::OKButtonClick() {
    if (CheckBox1.checked()) {
        if (const char* refusal = billingDayRefusal(Edit1.text())) {
            ui_.information(refusal);
            DialogFailed = 1;
            return;
        }
    }
    const int day = CheckBox1.checked() ? readInteger(Edit1.text()).value : 0;
    // Off is stored only where on was stored before: until the user switches a
    // value on, the settings file does not hear of it.
    std::vector<std::pair<std::string, std::string>> values;
    const std::optional<std::string> storedDay = settings::find(settings_, settings::kBillingDay);
    const std::string dayText = day > 0 ? std::to_string(day) : std::string();
    if (storedDay ? *storedDay != dayText : day > 0)
        values.emplace_back(settings::kBillingDay.key, dayText);
    auto flagChange = [&](const settings::FlagSetting& setting, bool on) {
        const std::optional<std::string> stored = settings::find(settings_, setting);
        const std::string text = settings::flagText(on);
        if (stored ? *stored != text : on) values.emplace_back(setting.key, text);
    };
    flagChange(settings::kCountSent, CheckBox2.checked());
    flagChange(settings::kExactTraffic, ExactCount.checked());
    const std::optional<std::string> storedHangUp =
        settings::find(settings_, settings::kTimeLimitHangUp);
    const bool hangUp = HangUpAtLimit.checked();
    if (storedHangUp ? settings::isOn(*storedHangUp) != hangUp : hangUp)
        values.emplace_back(settings::kTimeLimitHangUp.key, settings::flagText(hangUp));
    if (!values.empty()) settings_.write(values);
    state_.BillingDay = static_cast<std::uint8_t>(day);
    Edit1.setText(day > 0 ? std::to_string(day) : Edit1.text());
    DialogConfirmed = 1;
}

void BillingDialog::Button1Click() {
    Load();
}

void Abrechnung1Click(BillingDialog& dialog, UserInterface& ui) {
    dialog.LoadHangUpSwitch();
    do {
        dialog.DialogFailed = 0;
        dialog.DialogConfirmed = 0;
        ui.showModal(dialog);
    } while (dialog.DialogFailed == 1);
}

}  // namespace minzaro
