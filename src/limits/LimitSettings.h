#pragma once

#include <string>

#include <cstdint>

#include "model/Fields.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// What the limit watch may judge. A limit is known only once its dialog has
// loaded it, and only a stored text that the dialog's OK would accept is a limit:
// an empty, negative or garbled value leaves the limit off rather than at 0.
enum class LimitState : std::uint8_t { NotLoaded, Valid, Invalid };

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

// What a limit dialog's menu command needs to know of its dialog and its watch.
struct LimitMenu {
    ModalDialog& dialog;
    std::uint8_t& failed;            // set by a refused OK: show the dialog again
    std::uint8_t& confirmed;         // set by an accepted OK
    const std::uint8_t& functionOn;  // the dialog's "Funktion anschalten"
    std::uint8_t& limitOn;           // the watch's on-flag
    const char* settingName;         // "zeit-aktiv" or "traffic-aktiv"
    const char* onText;
    const char* offText;
};

// Shows the dialog until its input is accepted or dropped; after an accepted one,
// switches the watch on or off, stores that and says so.
void runLimitMenu(const LimitMenu& menu, SettingsStore& settings, UserInterface& ui);

}  // namespace minzaro
