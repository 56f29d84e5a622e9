/*
 * Keeps a limit dialog's boxes, the settings store and one Limit inside Limits in step. A timer
 * step with the load still pending fills limit and boxes from the store; an accepted OK carries
 * the boxes back into the store and the number into the limit. runMenu lends the dialog's flags to
 * runLimitMenu, which loops on them.
 */
#include "limits/LimitDialog.h"

#include "model/NumberReading.h"

namespace minzaro {

LimitDialog::LimitDialog(SettingsStore& settings, UserInterface& ui, const LimitDialogKind& kind,
                         Limit Limits::*which)
    : settings_(settings), ui_(ui), kind_(kind), which_(which) {
    functionBox.onClick = [this] { functionClicked(); };
}

std::int32_t limitOf(const std::string& text) {
    return readInteger(text).value;
}

void LimitDialog::timerStep() {
    // A click before the first load has already replaced Pending, so this step only returns to
    // Idle and no stored value overwrites the click.
    if (load == DialogLoad::Edited) {
        load = DialogLoad::Idle;
    } else if (load == DialogLoad::Pending) {
        load = DialogLoad::Idle;
        loadLimitSettings();
    }
}

void LimitDialog::functionClicked() {
    limit().functionOn = functionBox.checked();
    markEdited();
}

void LimitDialog::markEdited() {
    load = DialogLoad::Edited;
}

void LimitDialog::loadLimitSettings() {
    const StoredLimit stored = StoredLimit::read(settings_, kind_.names);
    Limit& limit = this->limit();
    limit.value = limitOf(stored.number);
    limit.state = kind_.refusal(stored.number) ? LimitState::Invalid : LimitState::Valid;
    functionBox.setChecked(stored.functionOn);
    hangUpBox.setChecked(stored.hangUp);
    limitBox.setText(stored.number);
}

void LimitDialog::storeSettings() {
    StoredLimit::write(settings_, kind_.names, limitBox, functionBox, hangUpBox);
}

void LimitDialog::confirm() {
    if (const char* refusal = kind_.refusal(limitBox.text())) {
        ui_.information(refusal);
        refused = true;
        return;
    }
    // The store goes first: if writing throws, the limit and its alarm flag stay as they were.
    storeSettings();
    Limit& limit = this->limit();
    limit.value = limitOf(limitBox.text());
    limit.state = LimitState::Valid;
    confirmed = true;
    // Re-arms the alarm, so the new number can fire even after the old one did.
    limit.alarmFired = false;
}

void LimitDialog::runMenu(SettingsStore& settings, UserInterface& ui) {
    runLimitMenu({*this, refused, confirmed, limit().functionOn, limit().on, kind_.watchOn,
                  kind_.onText, kind_.offText},
                 settings, ui);
}

}  // namespace minzaro
