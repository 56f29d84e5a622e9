/*
 * Fills a tariff dialog with fuzzed rows, presses OK and holds the outcome against one set of
 * rules for a refusal and another for an acceptance. A refusal must show a single box, leave the
 * settings untouched and keep the times as typed. An acceptance must save in one access, lose no
 * typed character and store times that the costs read as the dialog did. The accepted rows then go
 * through OK again and must come out unchanged.
 */
#include <array>
#include <string>

#include "FuzzInput.h"
#include "Properties.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "tariffs/TariffDialog.h"

namespace minzaro::fuzz {

namespace {

// The stored form holds every character typed, but surplus ":" and the "0" put
// before a one-character field.
void requireKeptCharacters(const std::string& typed, const std::string& stored) {
    // t marks the next typed character without a stored partner. "7:5" stored as "07:05" passes:
    // both zeros have no partner and are counted, 7 and 5 match, and t ends at 3, the typed
    // length.
    std::size_t t = 0;
    int zeros = 0;
    for (const char c : stored) {
        if (c == ':') continue;
        while (t < typed.size() && typed[t] == ':')
            ++t;
        // A typed "0" is matched before an added one is counted, so "0:5" stored as "00:05" counts
        // two zeros and not three.
        if (t < typed.size() && typed[t] == c) {
            ++t;
        } else {
            require(c == '0' && ++zeros <= 2, "\"" + typed + "\" was stored as \"" + stored + "\"");
        }
    }
    // Colons typed after the last stored character were not skipped in the loop, so "12:30:"
    // stored as "12:30" needs this to reach its end.
    while (t < typed.size() && typed[t] == ':')
        ++t;
    require(t == typed.size(), "\"" + typed + "\" lost characters as \"" + stored + "\"");
}

// Hours and minutes of a time text as the costs read them.
std::array<std::int32_t, 2> costReading(const std::string& text) {
    FieldArray fields;
    SplitFields(text, ':', fields);
    return {leadingNumber(fields.field(1)), leadingNumber(fields.field(2))};
}

// ... and as the dialog's validation read them.
std::array<std::int32_t, 2> dialogReading(const std::string& text) {
    FieldArray fields;
    SplitFields(text, ':', fields);
    return {readInteger(fields.field(1)).value, readInteger(fields.field(2)).value};
}

}  // namespace

void tariffOkKeepsWhatItAccepts(std::string_view bytes) {
    FuzzInput input(bytes);
    test::FakeSettings settings;
    test::FakeUserInterface ui;
    TariffDialog dialog{settings, ui};
    dialog.timerStep();
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        // Bit 0 switches the row on and the bits above it tick its weekdays: 5, binary 101, gives
        // an active row with column 1 ticked.
        const std::uint8_t flags = input.byte();
        dialog.activeBox(r).setChecked(flags & 1U);
        for (int c = 0; c < TariffDialog::kColumns; ++c)
            dialog.weekdayBox(r, c).setChecked(flags >> (c + 1) & 1U);
        // 300 characters reach past the 255 that SplitFields looks at, so overlong times are tried
        // too.
        dialog.fromEdit(r).setText(std::string(input.line().substr(0, 300)));
        dialog.toEdit(r).setText(std::string(input.line().substr(0, 300)));
        dialog.priceEdit(r).setText(std::string(input.line().substr(0, 300)));
    }
    std::array<std::string, 6> typed;
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        typed.at(std::size_t(2 * r)) = dialog.fromEdit(r).text();
        typed.at(std::size_t(2 * r + 1)) = dialog.toEdit(r).text();
    }

    dialog.okClicked();
    dialog.closed();
    if (dialog.reshow()) {
        require(ui.boxes.size() == 1 && settings.accesses == 0, "a refusal saved or said more");
        for (int r = 0; r < TariffDialog::kRows; ++r) {
            require(dialog.fromEdit(r).text() == typed.at(std::size_t(2 * r)) &&
                        dialog.toEdit(r).text() == typed.at(std::size_t(2 * r + 1)),
                    "a refusal changed the input");
        }
        return;
    }
    require(ui.boxes.empty() && settings.accesses == 1, "an accepted OK did not save once");
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        const std::string& from = dialog.fromEdit(r).text();
        const std::string& to = dialog.toEdit(r).text();
        requireKeptCharacters(typed.at(std::size_t(2 * r)), from);
        requireKeptCharacters(typed.at(std::size_t(2 * r + 1)), to);
        require(settings.value("zeit_von" + std::to_string(r + 1)) == from &&
                    settings.value("zeit_bis" + std::to_string(r + 1)) == to,
                "the stored times are not the dialog's");
        // An inactive row still has to keep its characters and be stored, but its times need not
        // read alike on both sides.
        if (!dialog.activeBox(r).checked()) continue;
        require(costReading(from) == dialogReading(typed.at(std::size_t(2 * r))) &&
                    costReading(to) == dialogReading(typed.at(std::size_t(2 * r + 1))),
                "the costs read row " + std::to_string(r + 1) + " (" + from + " to " + to +
                    ") otherwise than the dialog checked it");
    }

    // What was stored passes again, unchanged.
    std::array<std::string, 6> stored;
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        stored.at(std::size_t(2 * r)) = dialog.fromEdit(r).text();
        stored.at(std::size_t(2 * r + 1)) = dialog.toEdit(r).text();
    }
    dialog.okClicked();
    dialog.closed();
    require(!dialog.reshow(), "the stored rows are refused");
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        require(dialog.fromEdit(r).text() == stored.at(std::size_t(2 * r)) &&
                    dialog.toEdit(r).text() == stored.at(std::size_t(2 * r + 1)),
                "a second OK rewrote the times");
    }
}

}  // namespace minzaro::fuzz
