#include "limits/LimitSettings.h"

namespace minzaro {

namespace {
const char* flag(bool on) {
    return on ? "1" : "0";
}
}  // namespace

StoredLimit StoredLimit::read(SettingsStore& settings, const LimitSettingNames& names) {
    StoredLimit stored;
    stored.number = settings.read(names.number);
    stored.functionOn = settings.read(names.functionOn) == "1";
    stored.hangUp = settings.read(names.hangUp) == "1";
    return stored;
}

void StoredLimit::write(SettingsStore& settings, const LimitSettingNames& names,
                        const TextField& number, const CheckField& functionOn,
                        const CheckField& hangUp) {
    settings.write({{names.number, number.text()},
                    {names.functionOn, flag(functionOn.checked())},
                    {names.hangUp, flag(hangUp.checked())}});
}

void runLimitMenu(const LimitMenu& menu, SettingsStore& settings, UserInterface& ui) {
    do {
        menu.failed = 0;
        menu.confirmed = 0;
        ui.showModal(menu.dialog);
    } while (menu.failed == 1);
    if (menu.confirmed != 1) return;
    if (menu.functionOn == 1) {
        settings.write(menu.settingName, "1");
        menu.limitOn = 1;
        ui.information(menu.onText);
    } else {
        menu.limitOn = 0;
        settings.write(menu.settingName, "0");
        ui.information(menu.offText);
    }
}

}  // namespace minzaro
