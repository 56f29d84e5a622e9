#include "limits/LimitSettings.h"

#include "model/Settings.h"

namespace minzaro {

StoredLimit StoredLimit::read(SettingsStore& settings, const LimitSettingNames& names) {
    StoredLimit stored;
    stored.number = settings.read(names.number);
    stored.functionOn = settings::isOn(settings.read(names.functionOn));
    stored.hangUp = settings::isOn(settings.read(names.hangUp));
    return stored;
}

void StoredLimit::write(SettingsStore& settings, const LimitSettingNames& names,
                        const TextField& number, const CheckField& functionOn,
                        const CheckField& hangUp) {
    settings.write({{names.number, number.text()},
                    {names.functionOn, settings::flagText(functionOn.checked())},
                    {names.hangUp, settings::flagText(hangUp.checked())}});
}

void runLimitMenu(const LimitMenu& menu, SettingsStore& settings, UserInterface& ui) {
    do {
        menu.failed = 0;
        menu.confirmed = 0;
        ui.showModal(menu.dialog);
    } while (menu.failed == 1);
    if (menu.confirmed != 1) return;
    if (menu.functionOn == 1) {
        settings.write(menu.settingName, settings::flagText(true));
        menu.limitOn = 1;
        ui.information(menu.onText);
    } else {
        menu.limitOn = 0;
        settings.write(menu.settingName, settings::flagText(false));
        ui.information(menu.offText);
    }
}

}  // namespace minzaro
