#pragma once

#include <string>

#include <cstdint>

#include "limits/Limits.h"
#include "model/Fields.h"
#include "model/Settings.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// The names under which a limit dialog keeps its number and its two boxes.
struct LimitSettingNames {
    settings::NumberSetting number;
    settings::FlagSetting functionOn;
    settings::FlagSetting hangUp;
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

// What a limit dialog's menu command needs to know of its dialog and its watch.
struct LimitMenu {
    ModalDialog& dialog;
    bool& refused;                  // set by a refused OK: show the dialog again
    bool& confirmed;                // set by an accepted OK
    const bool& functionOn;         // the dialog's "Funktion anschalten"
    bool& limitOn;                  // the watch's on-flag
    settings::FlagSetting watchOn;  // "zeit-aktiv" or "traffic-aktiv"
    const char* onText;
    const char* offText;
};

// Shows the dialog until its input is accepted or dropped; after an accepted one,
// switches the watch on or off, stores that and says so.
void runLimitMenu(const LimitMenu& menu, SettingsStore& settings, UserInterface& ui);

}  // namespace minzaro
