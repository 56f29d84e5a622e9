#pragma once

#include <string>

#include "platform/SettingsStore.h"
#include "tracking/Fields.h"

namespace minzaro {

// The names under which a limit dialog keeps its number and its two boxes.
struct LimitSettingNames {
    const char* number;
    const char* functionOn;
    const char* hangUp;
};

// A limit dialog's stored values, read in one go so that a store that fails
// half-way leaves the controls as they were.
struct StoredLimit {
    std::string number;
    bool functionOn = false;
    bool hangUp = false;

    [[nodiscard]] static StoredLimit read(SettingsStore& settings, const LimitSettingNames& names);
    static void write(SettingsStore& settings, const LimitSettingNames& names,
                      const TextField& number, const CheckField& functionOn,
                      const CheckField& hangUp);
};

}  // namespace minzaro
