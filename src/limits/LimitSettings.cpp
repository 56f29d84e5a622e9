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

}  // namespace minzaro
