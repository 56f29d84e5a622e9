#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "model/Settings.h"
#include "platform/SettingsStore.h"

// The typed reads and writes of the settings in model/Settings.h: each one access to
// the store, each by the setting's row, so that no name is spelt twice.
namespace minzaro::settings {

// The stored text, or the fallback while none is stored.
template <StoredForm F>
[[nodiscard]] std::string read(SettingsStore& store, const SettingOf<F>& setting) {
    return store.find(setting.key).value_or(setting.fallback);
}

// The stored text, or none while none is stored: for the values whose fallback
// the caller keeps itself.
template <StoredForm F>
[[nodiscard]] std::optional<std::string> find(SettingsStore& store, const SettingOf<F>& setting) {
    return store.find(setting.key);
}

// The text exactly as the store reads it: empty while none is stored. The start delay's
// box takes the stored delay so, and answers an empty one as any other that is no number.
[[nodiscard]] std::string readAsTyped(SettingsStore& store, const NumberSetting& setting);

// On only when "1" is stored.
[[nodiscard]] bool readFlag(SettingsStore& store, const FlagSetting& setting);
// On for "1", off for "0", none for any other text or none stored.
[[nodiscard]] std::optional<bool> findFlag(SettingsStore& store, const FlagSetting& setting);

// One setting's new value in its stored form: a flag from a bool, any other from its text.
struct Assignment {
    template <StoredForm F>
    requires(F != StoredForm::Flag) Assignment(const SettingOf<F>& setting, std::string text)
        : key(setting.key), value(std::move(text)) {}
    Assignment(const FlagSetting& setting, bool on) : key(setting.key), value(flagText(on)) {}

    const char* key;
    std::string value;
};

// Writes the values in one access, in the order given.
void write(SettingsStore& store, std::initializer_list<Assignment> values);
void write(SettingsStore& store, const std::vector<Assignment>& values);

template <StoredForm F>
requires(F != StoredForm::Flag) void write(SettingsStore& store, const SettingOf<F>& setting,
                                           std::string value) {
    store.write(setting.key, std::move(value));
}
void write(SettingsStore& store, const FlagSetting& setting, bool on);

}  // namespace minzaro::settings
