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

    CheckField CheckBox1;   // "Abrechnungstag verwenden"
    TextField Edit1;        // the day, 1 to 31
    CheckField CheckBox2;   // "Gesendete Daten mitzählen"
    CheckField ExactCount;  // "Traffic genau zählen (1 KByte = 1024 Bytes)"
    // "Bei Erreichen eines Limits die Verbindung trennen": the one hang-up flag of both
    // limits, which the time dialog's hidden box holds as well.
    CheckField HangUpAtLimit;

    // Runs from program start, shown or not: loads the stored values once.
    void Timer1Timer();
    void OKButtonClick();
    void Button1Click();  // "Abbrechen": the stored values come back
    void Load();
    // The hang-up switch as stored now: the time dialog and a hand edit change it too.
    void LoadHangUpSwitch();

    std::uint8_t DialogConfirmed = 0;
    std::uint8_t DialogFailed = 0;

private:
    void showDayBox();

    SettingsStore& settings_;
    UserInterface& ui_;
    TrackerState& state_;
    bool loaded_ = false;
};

// "Abr&echnung Einstellungen": shows the dialog until its input is accepted or dropped.
void Abrechnung1Click(BillingDialog& dialog, UserInterface& ui);

}  // namespace minzaro
