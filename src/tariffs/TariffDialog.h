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
class TariffDialog : public ModalDialog {
public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 7;  // Mo, Di, Mi, Do, Fr, Sa, So

    TariffDialog(SettingsStore& settings, UserInterface& ui);
    TariffDialog(const TariffDialog&) = delete;
    TariffDialog& operator=(const TariffDialog&) = delete;

    // Each row's "Aktiv", its weekday boxes Mo..So, "Zeit Von:", "Zeit Bis:" and
    // "Preis pro Minute:".
    std::array<CheckField, kRows> activeBoxes;
    std::array<std::array<CheckField, kColumns>, kRows> weekdayBoxes;
    std::array<TextField, kRows> fromEdits, toEdits, priceEdits;

    bool loadPending = true;   // the next timer tick loads the stored values
    bool okPressed = false;    // keeps closed from restoring after OK
    bool reshowAsked = false;  // the last OK was refused: show the dialog again

    // The dialog's timer: the deferred load of the stored values.
    void timerStep();
    // Runs after every modal showing: a close without OK brings back the stored values.
    void closed();
    // Validates the rows, writes the times in their stored form and saves; a refusal
    // shows its message and leaves the input as typed.
    void okClicked();
    // "&Help".
    void helpClicked();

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
    [[nodiscard]] bool reshow() const { return reshowAsked; }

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

    template <typename Field, std::size_t N>
    static std::array<Field*, N> pointersTo(std::array<Field, N>& fields) {
        std::array<Field*, N> pointers{};
        for (std::size_t i = 0; i < N; ++i)
            pointers[i] = &fields[i];
        return pointers;
    }

    std::array<CheckField*, kRows> active_ = pointersTo(activeBoxes);
    std::array<std::array<CheckField*, kColumns>, kRows> weekday_{
        pointersTo(weekdayBoxes[0]), pointersTo(weekdayBoxes[1]), pointersTo(weekdayBoxes[2])};
    std::array<TextField*, kRows> from_ = pointersTo(fromEdits);
    std::array<TextField*, kRows> to_ = pointersTo(toEdits);
    std::array<TextField*, kRows> price_ = pointersTo(priceEdits);
    std::array<StoredControl, 33> stored_;
};

// The tariff table as the dialog's first load makes it from the settings.
[[nodiscard]] TariffTable storedTariffTable(SettingsStore& settings);

// The main menu's "&Preis Einstellungen": shows the dialog until its input is accepted or dropped.
void showTariffDialog(TariffDialog& dialog, UserInterface& ui);

}  // namespace minzaro
