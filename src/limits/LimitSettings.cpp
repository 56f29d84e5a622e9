/*
 * Moves a limit dialog's number and two flags between its controls and the store, and runs the
 * menu command around it: show, repeat while refused, then switch the watch by the accepted tick.
 */
#include "limits/LimitSettings.h"

#include "platform/SettingsAccess.h"

namespace minzaro {

StoredLimit StoredLimit::read(SettingsStore& settings, const LimitSettingNames& names) {
    StoredLimit stored;
    stored.number = settings::read(settings, names.number);
    stored.functionOn = settings::readFlag(settings, names.functionOn);
    stored.hangUp = settings::readFlag(settings, names.hangUp);
    return stored;
}

// Checks nothing and stores the box's raw text, so the number must have been accepted beforehand.
void StoredLimit::write(SettingsStore& settings, const LimitSettingNames& names,
                        const TextField& number, const CheckField& functionOn,
                        const CheckField& hangUp) {
    settings::write(settings, {{names.number, number.text()},
                               {names.functionOn, functionOn.checked()},
                               {names.hangUp, hangUp.checked()}});
}

void runLimitMenu(const LimitMenu& menu, SettingsStore& settings, UserInterface& ui) {
    do {
        // Cleared each round: a refusal left over from the previous round would keep the loop
        // going after an accepted OK.
        menu.refused = false;
        menu.confirmed = false;
        ui.showModal(menu.dialog);
    } while (menu.refused);
    // Neither flag set means the dialog was dropped; the watch stays as it was.
    if (!menu.confirmed) return;
    if (menu.functionOn) {
        settings::write(settings, menu.watchOn, true);
        menu.limitOn = true;
        ui.information(menu.onText);
    } else {
        menu.limitOn = false;
        settings::write(settings, menu.watchOn, false);
        ui.information(menu.offText);
    }
}

}  // namespace minzaro
