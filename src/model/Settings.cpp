/*
 * Reads and writes flags through the store as "1" and "0", with two ways to read one.
 */
#include "model/Settings.h"

namespace minzaro::settings {

std::string readAsTyped(SettingsStore& store, const NumberSetting& setting) {
    return store.read(setting.key);
}

bool isOn(const std::string& flagText) {
    return flagText == "1";
}

const char* flagText(bool on) {
    return on ? "1" : "0";
}

bool readFlag(SettingsStore& store, const FlagSetting& setting) {
    return isOn(read(store, setting));
}

// Stays empty both for an absent flag and for a text such as "yes", which isOn would call off.
std::optional<bool> findFlag(SettingsStore& store, const FlagSetting& setting) {
    const std::optional<std::string> text = store.find(setting.key);
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

void writeFlag(SettingsStore& store, const FlagSetting& setting, bool on) {
    store.write(setting.key, flagText(on));
}

}  // namespace minzaro::settings
