/*
 * Carries typed settings to the store by their keys. Flags go through the shared on and off texts,
 * and both list forms of write() meet in writeAll(), which makes a single store access.
 */
#include "platform/SettingsAccess.h"

#include <utility>
#include <vector>

namespace minzaro::settings {

std::string readAsTyped(SettingsStore& store, const NumberSetting& setting) {
    return store.read(setting.key);
}

bool readFlag(SettingsStore& store, const FlagSetting& setting) {
    return isOn(read(store, setting));
}

std::optional<bool> findFlag(SettingsStore& store, const FlagSetting& setting) {
    const std::optional<std::string> text = store.find(setting.key);
    // An optional without a value equals neither text, so an unset flag and a stored "yes" both
    // end as none.
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

namespace {
template <typename Assignments>
void writeAll(SettingsStore& store, const Assignments& values) {
    // A key given twice stays twice and in order.
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(values.size());
    for (const Assignment& a : values)
        pairs.emplace_back(a.key, a.value);
    store.write(pairs);
}
}  // namespace

void write(SettingsStore& store, std::initializer_list<Assignment> values) {
    writeAll(store, values);
}

void write(SettingsStore& store, const std::vector<Assignment>& values) {
    writeAll(store, values);
}

void write(SettingsStore& store, const FlagSetting& setting, bool on) {
    store.write(setting.key, flagText(on));
}

}  // namespace minzaro::settings
