/*
 * Types a set of row combinations into a fresh tariff dialog, presses OK and checks whether the
 * input is saved or refused with one message. The cases also pin the order of the checks: missing
 * weekdays first, then a second all-day row, then the total length of the windows, then price and
 * times row by row. Where a case breaks several rules, only the message of the earliest step may
 * appear. A refusal must leave the settings untouched and the typed texts as they are, and ask for
 * the dialog to be shown again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "tariffs/DialogRows.h"

namespace minzaro::test {
namespace {

constexpr const char* kAccepted = "";
// Singular when exactly one weekday is in no row, plural from two on: a missing Sunday gives this
// text, a missing Saturday and Sunday the next one.
constexpr const char* kOneWeekday = "Es fehlt ein Wochentag.";
constexpr const char* kWeekdays = "Es fehlen Wochentage.";
// The test compares these texts character for character with the box, so a change to the dialog's
// wording, even a single letter, has to be made here as well.
constexpr const char* kAllDayTwice = "Rund um die Uhr, kann nur einmal eingebeben werden.";
constexpr const char* kOverDay = "Die Zeit einstellungen dürfen 24H nicht überschreiten.";
constexpr const char* kPrice = "Geben den \"Preis pro Minute\" ein.";
constexpr const char* kTime = "Geben die Start- oder Zielzeit ein.";

// One input and the answer OK must give to it. The name goes into the failure trace, which is the
// only way to tell the cases apart, as they all run in one test.
struct Case {
    const char* name;
    std::function<void(TariffDialog&)> fill;
    const char* message;  // kAccepted when OK saves
};

// Rows 1..3 as fillRow takes them; every case starts from three empty inactive rows.
const std::vector<Case>& cases() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Case> all = {
        {"no row active: nothing is checked",
         [](TariffDialog& d) {
             // Each of these texts would be refused in an active row; with every "Aktiv" box
             // clear, even "25:99" and a price of "x" pass.
             fillRow(d, 0, false, "Mo", "abc", "", "x");
             fillRow(d, 1, false, "", "25:99", "8", "0,05");
         },
         kAccepted},
        {"Sunday in no row",
         [](TariffDialog& d) { fillRow(d, 0, true, "Mo Di Mi Do Fr Sa", "8:00", "18:00", "1"); },
         kOneWeekday},
        {"weekend in no row",
         [](TariffDialog& d) { fillRow(d, 0, true, kWorkdays, "8:00", "18:00", "1"); }, kWeekdays},
        {"weekend only in an inactive row",
         [](TariffDialog& d) {
             // The weekday check counts the ticks of inactive rows too: row 0 alone is refused in
             // the case above, and the unused row 2 supplies Sa and So.
             fillRow(d, 0, true, kWorkdays, "8:00", "18:00", "1");
             fillRow(d, 2, false, kWeekend, "", "", "");
         },
         kAccepted},
        {"two all-day rows",
         [](TariffDialog& d) {
             // "0:00", "00:00" and "0:0" all mean midnight, so the spelling must not hide the
             // second all-day row.
             fillRow(d, 0, true, kWorkdays, "0:00", "0:00", "1");
             fillRow(d, 1, true, kWeekend, "00:00", "0:0", "1");
         },
         kAllDayTwice},
        {"one all-day row",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "0:00", "0:00", "1"); }, kAccepted},
        {"day and night make exactly a day",
         [](TariffDialog& d) {
             // 08:00 to 18:00 is 10 hours; 18:00 to 08:00 runs over midnight and is 6 + 8 = 14.
             // The sum of 24 is still allowed.
             fillRow(d, 0, true, kWholeWeek, "08:00", "18:00", "2.5");
             fillRow(d, 1, true, kWholeWeek, "18:00", "08:00", "1");
         },
         kAccepted},
        {"windows beyond a day",
         [](TariffDialog& d) {
             // Starting an hour earlier makes the second window 15 hours, and 10 + 15 = 25 is over
             // the limit.
             fillRow(d, 0, true, kWholeWeek, "08:00", "18:00", "2.5");
             fillRow(d, 1, true, kWholeWeek, "17:00", "08:00", "1");
         },
         kOverDay},
        {"an all-day row lifts the limit",
         [](TariffDialog& d) {
             // The two workday rows overlap from 19:00 to 20:00 and make 12 + 13 = 25 hours, which
             // would be too much without the all-day row.
             fillRow(d, 0, true, kWeekend, "0:00", "0:00", "1");
             fillRow(d, 1, true, kWorkdays, "08:00", "20:00", "2.5");
             fillRow(d, 2, true, kWorkdays, "19:00", "08:00", "1");
         },
         kAccepted},
        {"24:00 is midnight",
         [](TariffDialog& d) {
             // 22 hours and 2 hours fill the day exactly, with 24:00 as the end of the second
             // window.
             fillRow(d, 0, true, kWholeWeek, "00:00", "22:00", "1");
             fillRow(d, 1, true, kWholeWeek, "22:00", "24:00", "2");
         },
         kAccepted},
        {"0:00 to 24:00 is an all-day row, as 0:00 to 0:00 is",
         [](TariffDialog& d) {
             fillRow(d, 0, true, kWorkdays, "0:00", "24:00", "1");
             fillRow(d, 1, true, kWeekend, "0:00", "0:00", "1");
         },
         kAllDayTwice},
        {"0:00 to 24:00 lifts the limit as an all-day row",
         [](TariffDialog& d) {
             // The same 25 hours on workdays as in the case with 0:00 to 0:00, so both spellings
             // must be recognised by the length check too.
             fillRow(d, 0, true, kWeekend, "0:00", "24:00", "1");
             fillRow(d, 1, true, kWorkdays, "08:00", "20:00", "2.5");
             fillRow(d, 2, true, kWorkdays, "19:00", "08:00", "1");
         },
         kAccepted},
        // The costs read a time's leading decimal digits: these would be charged
        // under another window than the one the dialog checked.
        {"hours beyond 8 bits (264 would pass as 8)",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "264:00", "18:00", "1"); }, kTime},
        {"hexadecimal hours",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:00", "$12:00", "1"); }, kTime},
        {"signed minutes",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:+5", "18:00", "1"); }, kTime},
        {"leading blanks and zeros read alike",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, " 08:005", "18:00", "1"); },
         kAccepted},
        {"less than a day is accepted",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "08:00", "18:00", "2.5"); },
         kAccepted},
        {"comma in the price",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:00", "18:00", "0,05"); }, kPrice},
        {"empty price",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:00", "18:00", ""); }, kPrice},
        {"decimal price",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:00", "18:00", " 0.05"); },
         kAccepted},
        {"from-time without minutes",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8", "18:00", "1"); }, kTime},
        {"empty to-time", [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:00", "", "1"); },
         kTime},
        {"letters in a time",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:00", "18:3o", "1"); }, kTime},
        {"75 minutes are read as they stand",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "8:75", "18:00", "1"); }, kAccepted},
        {"the weekdays come before everything",
         [](TariffDialog& d) {
             // Breaks three rules at once: no weekend, two all-day rows and two unusable prices.
             // Only the weekday message may come.
             fillRow(d, 0, true, kWorkdays, "0:00", "0:00", "");
             fillRow(d, 1, true, "", "0:00", "0:00", "x");
         },
         kWeekdays},
        {"the all-day rule comes before the price",
         [](TariffDialog& d) {
             // Row 0 covers the whole week, so row 1 without a weekday passes the first step and
             // the all-day step is the first to fail.
             fillRow(d, 0, true, kWholeWeek, "0:00", "0:00", "");
             fillRow(d, 1, true, "", "0:00", "0:00", "");
         },
         kAllDayTwice},
        {"the day's length comes before the times",
         [](TariffDialog& d) {
             // 22 and 20 hours are far beyond a day, while row 2's empty times would fail only in
             // the later row-by-row step.
             fillRow(d, 0, true, kWholeWeek, "01:00", "23:00", "1");
             fillRow(d, 1, true, "", "02:00", "22:00", "1");
             fillRow(d, 2, true, "", "", "", "1");
         },
         kOverDay},
        {"row by row: row 1's time before row 2's price",
         [](TariffDialog& d) {
             // Row 0 has a good price and a time without minutes, row 1 good times and no price.
             // The time message shows that row 0 is finished before row 1 is looked at.
             fillRow(d, 0, true, kWholeWeek, "8", "18:00", "1");
             fillRow(d, 1, true, "", "18:00", "08:00", "");
         },
         kTime},
        {"within a row the price comes first",
         [](TariffDialog& d) { fillRow(d, 0, true, kWholeWeek, "", "", "1,5"); }, kPrice},
    };
    return all;
}

// Settings, user interface and dialog are new for each case, so no box, counter or typed text
// carries over to the next.
TEST(TariffDialog, ok_refuses_with_the_first_failing_steps_message) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        FakeSettings settings;
        FakeUserInterface ui;
        TariffDialog dialog{settings, ui};
        // The first tick does the one-time load of the stored values, so it has to come before the
        // case types its rows.
        dialog.timerStep();
        c.fill(dialog);
        // Taken before OK because an accepted OK may rewrite the times; a refused one must not.
        const std::string typedFrom = dialog.fromEdit(0).text();

        dialog.okClicked();

        EXPECT_EQ(dialog.okPressed, 1);
        if (std::string(c.message).empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(ui.boxes.empty()) << ui.texts().front();
            EXPECT_EQ(dialog.reshowAsked, 0);
            EXPECT_EQ(settings.accesses, 1);
        } else {
            // ASSERT leaves the whole test, including the cases still to come; without it a
            // missing box would make the index below read past the end.
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].kind, "information");
            EXPECT_EQ(ui.boxes[0].text, c.message);
            EXPECT_EQ(dialog.reshowAsked, 1);
            EXPECT_EQ(settings.accesses, 0) << "nothing saved";
            EXPECT_EQ(dialog.fromEdit(0).text(), typedFrom) << "the input stays as typed";
        }
        // The press stays recorded after OK, accepted or refused, until closing the dialog clears
        // it.
        dialog.closed();
        EXPECT_EQ(dialog.okPressed, 0);
    }
}

}  // namespace
}  // namespace minzaro::test
