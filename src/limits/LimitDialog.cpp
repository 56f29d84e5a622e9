#include "limits/LimitDialog.h"

#include "model/NumberReading.h"

namespace minzaro {

LimitDialog::LimitDialog(SettingsStore& settings, UserInterface& ui, const LimitDialogKind& kind,
                         LimitFigures figures)
    : settings_(settings), ui_(ui), kind_(kind), figures_(figures) {
    CheckBox1.onClick = [this] { CheckBox1Click(); };
}

std::int32_t limitOf(const std::string& text) {
    return readInteger(text).value;
}

void LimitDialog::Timer1Timer() {
    if (figures_.load == kEdited) {
        figures_.load = kIdle;
    } else if (figures_.load == kLoadPending) {
        figures_.load = kIdle;
        LoadLimitSettings();
    }
}

void LimitDialog::CheckBox1Click() {
    figures_.functionOn = CheckBox1.checked() ? 1 : 0;
    markEdited();
}

void LimitDialog::markEdited() {
    figures_.load = kEdited;
}

void LimitDialog::LoadLimitSettings() {
    const StoredLimit stored = StoredLimit::read(settings_, kind_.names);
    figures_.text = stored.number;
    figures_.limit = limitOf(figures_.text);
    figures_.state = kind_.refusal(figures_.text) ? LimitState::Invalid : LimitState::Valid;
    CheckBox1.setChecked(stored.functionOn);
    CheckBox2.setChecked(stored.hangUp);
    Edit1.setText(figures_.text);
}

void LimitDialog::storeSettings() {
    StoredLimit::write(settings_, kind_.names, Edit1, CheckBox1, CheckBox2);
}

void LimitDialog::confirm() {
    if (const char* refusal = kind_.refusal(Edit1.text())) {
        ui_.information(refusal);
        figures_.failed = 1;
        return;
    }
    storeSettings();
    figures_.limit = limitOf(Edit1.text());
    figures_.state = LimitState::Valid;
    figures_.confirmed = 1;
    figures_.alarmFired = 0;
}

void LimitDialog::runMenu(std::uint8_t& limitOn, SettingsStore& settings, UserInterface& ui) {
    runLimitMenu({*this, figures_.failed, figures_.confirmed, figures_.functionOn, limitOn,
                  kind_.settingOn, kind_.onText, kind_.offText},
                 settings, ui);
}

}  // namespace minzaro
