#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/Fields.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"
#include "tariffs/TariffTable.h"

namespace minzaro {

// A time text in its stored form: of exactly two fields at ":", a one-character
// field gets a leading "0" (8:5 becomes 08:05); any other text stays as it is.
// Nothing but surplus separators is ever left out, however long the text.
[[nodiscard]] std::string NormalizeTimeText(const std::string& text);

// The tariff dialog "Preis Einstellungen". Its controls are the working copy of the
// three tariff rows; the table follows them on every change, so the tariff split
// and the cost calculation see edits before OK.
class TAboutBox2 : public ModalDialog {
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 7;  // Mo, Di, Mi, Do, Fr, Sa, So

    TAboutBox2(SettingsStore& settings, UserInterface& ui);
    TAboutBox2(const TAboutBox2&) = delete;
    TAboutBox2& operator=(const TAboutBox2&) = delete;

    // "Aktiv" of rows 1 to 3, then the weekday boxes Mo..So of row 1, row 2, row 3.
    CheckField CheckBox1, CheckBox2, CheckBox3;
    CheckField CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, CheckBox9, CheckBox10;
    CheckField CheckBox11, CheckBox12, CheckBox13, CheckBox14, CheckBox15, CheckBox16, CheckBox17;
    CheckField CheckBox18, CheckBox19, CheckBox20, CheckBox21, CheckBox22, CheckBox23, CheckBox24;
    // "Zeit Von:" of rows 1 to 3, "Zeit Bis:" of rows 1 to 3, "Preis pro Minute:" of rows 1 to 3.
    TextField Edit1, Edit2, Edit3;
    TextField Edit4, Edit5, Edit6;
    TextField Edit7, Edit8, Edit9;

    std::uint8_t TariffLoadPending = 1;   // the next timer tick loads the stored values
    std::uint8_t TariffOkPressed = 0;     // keeps FormClose from restoring after OK
    std::uint8_t ReshowTariffDialog = 0;  // the last OK was refused: show the dialog again

    // The dialog's timer: the deferred load of the stored values.
    void Timer1Timer();
    // Runs after every modal showing: a close without OK brings back the stored values.
    void FormClose();
    // Validates the rows, writes the times in their stored form and saves; a refusal
    // shows its message and leaves the input as typed.
    void OKButtonClick();
    // "&Help".
    void Button1Click();

    void LoadTariffControls();
    void RefreshTariffTable();
    void SaveTariffSettings();

    // Rows 0..2; columns 0 Mo .. 6 So.
    [[nodiscard]] CheckField& activeBox(int row) { return *active_.at(index(row)); }
    [[nodiscard]] CheckField& weekdayBox(int row, int column) {
        return *weekday_.at(index(row)).at(index(column));
    }
    [[nodiscard]] TextField& fromEdit(int row) { return *from_.at(index(row)); }
    [[nodiscard]] TextField& toEdit(int row) { return *to_.at(index(row)); }
    [[nodiscard]] TextField& priceEdit(int row) { return *price_.at(index(row)); }

    [[nodiscard]] const TariffTable& table() const { return table_; }
    TariffTable& table() { return table_; }
    [[nodiscard]] bool reshow() const { return ReshowTariffDialog == 1; }

private:
    struct StoredControl {
        std::string name;
        CheckField* box = nullptr;
        TextField* edit = nullptr;
    };

    static std::size_t index(int i) { return static_cast<std::size_t>(i); }
    [[nodiscard]] std::optional<std::string_view> refusal();
    [[nodiscard]] int coveredCount();

    SettingsStore& settings_;
    UserInterface& ui_;
    TariffTable table_;

    std::array<CheckField*, kRows> active_{&CheckBox1, &CheckBox2, &CheckBox3};
    std::array<std::array<CheckField*, kColumns>, kRows> weekday_{{
        {&CheckBox4, &CheckBox5, &CheckBox6, &CheckBox7, &CheckBox8, &CheckBox9, &CheckBox10},
        {&CheckBox11, &CheckBox12, &CheckBox13, &CheckBox14, &CheckBox15, &CheckBox16, &CheckBox17},
        {&CheckBox18, &CheckBox19, &CheckBox20, &CheckBox21, &CheckBox22, &CheckBox23, &CheckBox24},
    }};
    std::array<TextField*, kRows> from_{&Edit1, &Edit2, &Edit3};
    std::array<TextField*, kRows> to_{&Edit4, &Edit5, &Edit6};
    std::array<TextField*, kRows> price_{&Edit7, &Edit8, &Edit9};
    std::array<StoredControl, 33> stored_;
};

// The tariff table as the dialog's first load makes it from the settings.
[[nodiscard]] TariffTable storedTariffTable(SettingsStore& settings);

// The main menu's "&Preis Einstellungen": shows the dialog until its input is accepted or dropped.
void PreisEinstellungen1Click(TAboutBox2& dialog, UserInterface& ui);

}  // namespace minzaro
