#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/Fields.h"
#include "model/TrackerState.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// Why the billing dialog's OK refuses a day text, or nullptr when it accepts it.
[[nodiscard]] const char* billingDayRefusal(std::string_view text);

// The dialog "Abrechnung": the contract's billing day, from which the limits, the
// warnings and the figures count instead of the whole log, whether sent bytes
// count as traffic, and whether the meter counts as the provider bills. All are off
// until the user switches them on, and nothing is stored before then.
class BillingDialog : public ModalDialog {
public:
    BillingDialog(SettingsStore& settings, UserInterface& ui, TrackerState& state);
    BillingDialog(const BillingDialog&) = delete;
    BillingDialog& operator=(const BillingDialog&) = delete;

    CheckField billingDayBox;  // "Abrechnungstag verwenden"
    TextField dayBox;          // the day, 1 to 31
    CheckField countSentBox;   // "Gesendete Daten mitzählen"
    CheckField exactCountBox;  // "Traffic genau zählen (1 KByte = 1024 Bytes)"
    // "Bei Erreichen eines Limits die Verbindung trennen": the one hang-up flag of both
    // limits, which the time dialog's hidden box holds as well.
    CheckField hangUpBox;

    // Runs from program start, shown or not: loads the stored values once.
    void timerStep();
    void okClicked();
    void cancelClicked();  // "Abbrechen": the stored values come back
    void load();
    // The hang-up switch as stored now: the time dialog and a hand edit change it too.
    void loadHangUpSwitch();

    bool confirmed = false;  // the last OK was accepted
    bool refused = false;    // the last OK was refused: the menu shows the dialog again

private:
    void showDayBox();

    SettingsStore& settings_;
    UserInterface& ui_;
    TrackerState& state_;
    bool loaded_ = false;
};

// "Abr&echnung Einstellungen": shows the dialog until its input is accepted or dropped.
void showBillingDialog(BillingDialog& dialog, UserInterface& ui);

}  // namespace minzaro
