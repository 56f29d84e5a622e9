#pragma once

#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "tariffs/TariffTable.h"

namespace minzaro {

// The tariff dialog "Preis Einstellungen": its controls, its timer and its OK.
// (Being built: the controls, validation and storage land with the tariff work.)
class TAboutBox2 : public ModalDialog {
public:
    TAboutBox2(SettingsStore& settings, UserInterface& ui) : settings_(settings), ui_(ui) {}

    // The dialog's timer: the deferred load, then the table follows the controls.
    void Timer1Timer() {}
    // Runs after every modal showing.
    void FormClose() {}

    [[nodiscard]] const TariffTable& table() const { return table_; }
    TariffTable& table() { return table_; }
    [[nodiscard]] bool reshow() const { return false; }

private:
    [[maybe_unused]] SettingsStore& settings_;
    [[maybe_unused]] UserInterface& ui_;
    TariffTable table_;
};

// The main menu's "&Preis Einstellungen": shows the dialog until its input is accepted or dropped.
inline void PreisEinstellungen1Click(TAboutBox2& dialog, UserInterface& ui) {
    do {
        ui.showModal(dialog);
        dialog.FormClose();
    } while (dialog.reshow());
}

}  // namespace minzaro
