/*
 * Checks how the tariff table gets its values and gives them back: loaded from the settings at the
 * dialog's first tick, following the controls from then on, and written on an accepted OK. Further
 * tests run the dialog through its showing, where closing without OK restores what is stored and a
 * refused OK brings the dialog back. Two plain tests call the helpers for rewriting a time text
 * and for finding a row's end directly, without a dialog. Most tests therefore need a timerStep()
 * before they touch the controls or read the table.
 */
#include <gtest/gtest.h>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "tariffs/DialogRows.h"

namespace minzaro::test {
namespace {

// The dialog is constructed from settings and ui, so both must be declared before it; members are
// built in the order of declaration.
class TariffTable : public ::testing::Test {
protected:
    FakeSettings settings;
    FakeUserInterface ui;
    TariffDialog dialog{settings, ui};
    // A reference into the dialog, so the tests see later changes without asking again. The
    // namespace is spelled out because the fixture itself is also called TariffTable.
    const minzaro::TariffTable& table = dialog.table();
};

TEST_F(TariffTable, with_nothing_stored_every_row_is_inactive_after_the_first_tick) {
    dialog.timerStep();
    for (const TariffRow& row : table.rows) {
        EXPECT_EQ(row.Active, 0);
        // A slot holds its own weekday number when ticked and -1 when not. Zero cannot stand for
        // "unticked", as it is the number of Saturday.
        for (const int slot : row.WeekdaySlot)
            EXPECT_EQ(slot, -1);
        EXPECT_EQ(row.FromText, "");
        EXPECT_EQ(row.ToText, "");
        EXPECT_EQ(row.PriceText, "");
    }
}

TEST_F(TariffTable, each_stored_weekday_feeds_its_slot) {
    // Columns Mo..So feed the weekday numbers 2, 3, 4, 5, 6, 0, 1.
    const int slotOfColumn[] = {2, 3, 4, 5, 6, 0, 1};
    for (int column = 1; column <= 7; ++column) {
        // The load happens once per dialog, so each column needs its own settings and its own
        // dialog.
        FakeSettings stored;
        for (int c = 1; c <= 7; ++c)
            stored.values["wt3-" + std::to_string(c)] = c == column ? "1" : "0";
        TariffDialog fresh{stored, ui};
        fresh.timerStep();
        const TariffRow& row = fresh.table().rows[2];
        for (int k = 0; k < 7; ++k) {
            // Just one slot may be filled. For column 6 (Sa) the expected slot is 0: slot 0 must
            // hold 0 and the other six -1.
            EXPECT_EQ(row.WeekdaySlot.at(static_cast<std::size_t>(k)),
                      k == slotOfColumn[column - 1] ? k : -1)
                << "column " << column << ", slot " << k;
        }
    }
}

TEST_F(TariffTable, loads_once_and_then_follows_the_controls) {
    // Only some keys are stored; row 2 gets a flag of "ja" to show that an unreadable flag does
    // not switch it on.
    settings.values = {{"aktiv1", "1"},        {"wt1-1", "1"},    {"zeit_von1", "08:00"},
                       {"zeit_bis1", "18:00"}, {"preis1", "2.5"}, {"aktiv2", "ja"}};
    dialog.timerStep();
    EXPECT_EQ(dialog.loadPending, 0);
    EXPECT_EQ(table.rows[0].Active, 1);
    EXPECT_EQ(table.rows[0].WeekdaySlot[2], 2);
    EXPECT_EQ(table.rows[0].FromText, "08:00");
    EXPECT_EQ(table.rows[0].PriceText, "2.5");
    EXPECT_EQ(table.rows[1].Active, 0) << "a flag that is neither 1 nor 0 leaves the box";
    EXPECT_TRUE(table.rows[0].appliesOn(2));
    EXPECT_FALSE(table.rows[0].appliesOn(3));
    EXPECT_FALSE(table.rows[0].appliesOn(-1)) << "an unticked slot's -1 is no weekday";

    // Compared with the count after many more ticks, as the load belongs to the first tick alone.
    const int reads = settings.reads;
    for (int i = 0; i < 1000; ++i)
        dialog.timerStep();
    EXPECT_EQ(settings.reads, reads) << "the timer's later ticks leave the settings alone";

    // Neither a tick nor OK follows these edits, so the table must change with the controls
    // themselves.
    dialog.activeBox(1).setChecked(true);
    dialog.toEdit(1).setText("8:0");
    EXPECT_EQ(table.rows[1].Active, 1) << "before OK";
    EXPECT_EQ(table.rows[1].ToText, "8:0") << "as typed, unchecked";
}

TEST_F(TariffTable, ok_stores_all_values_in_order_with_the_times_rewritten) {
    dialog.timerStep();
    // Row 0 is valid and makes OK pass. Row 2 is inactive, so "abc" and "0,05", which an active
    // row could not have, are stored as typed.
    fillRow(dialog, 0, true, kWholeWeek, "8:0", "0:00", "1.9");
    fillRow(dialog, 2, false, kWeekend, "7:5", "abc", "0,05");
    dialog.okClicked();

    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(settings.accesses, 1) << "one access for all values";
    // Grouped by kind, not by row: 3 flags, 7 weekdays for each of the 3 rows, then the from, to
    // and price texts, 33 values in all.
    const std::vector<std::string> order = {
        "aktiv1",    "aktiv2",    "aktiv3", "wt1-1",     "wt1-2",     "wt1-3",     "wt1-4",
        "wt1-5",     "wt1-6",     "wt1-7",  "wt2-1",     "wt2-2",     "wt2-3",     "wt2-4",
        "wt2-5",     "wt2-6",     "wt2-7",  "wt3-1",     "wt3-2",     "wt3-3",     "wt3-4",
        "wt3-5",     "wt3-6",     "wt3-7",  "zeit_von1", "zeit_von2", "zeit_von3", "zeit_bis1",
        "zeit_bis2", "zeit_bis3", "preis1", "preis2",    "preis3"};
    EXPECT_EQ(settings.writes, order);
    EXPECT_EQ(settings.value("aktiv1"), "1");
    EXPECT_EQ(settings.value("aktiv3"), "0");
    EXPECT_EQ(settings.value("wt3-6"), "1");
    EXPECT_EQ(settings.value("wt3-1"), "0");
    EXPECT_EQ(settings.value("zeit_von1"), "08:00");
    EXPECT_EQ(settings.value("zeit_bis1"), "00:00");
    EXPECT_EQ(settings.value("zeit_von3"), "07:05") << "inactive rows are rewritten too";
    EXPECT_EQ(settings.value("zeit_bis3"), "abc");
    EXPECT_EQ(settings.value("preis3"), "0,05");
    // The rewritten time shows up in the table too, not just in the settings.
    EXPECT_EQ(table.rows[0].FromText, "08:00");
}

// A field of one character gets a leading zero, digit or not, so "x:y" becomes "0x:0y". Longer
// fields stay, and " 8" counts as two characters because of its blank. A run of colons separates
// like a single one. A text without a colon or with three fields comes back unchanged.
TEST(NormalizeTimeText, only_two_field_texts_are_rewritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"8:5", "08:05"},
        {"0:00", "00:00"},
        {"18:30", "18:30"},
        {"8:00:00", "8:00:00"},
        {"8", "8"},
        {"", ""},
        {"8:", "08:"},
        {" 8:5", " 8:05"},
        {"abc", "abc"},
        {"x:y", "0x:0y"},
        {"123:4", "123:04"},
        {std::string(60, '1') + ":5", std::string(60, '1') + ":05"},
        // Beyond the 255 characters that a field split reads, nothing is cut off.
        {"8" + std::string(300, ':') + "5", "08:05"},
        {"8:" + std::string(300, ' ') + "5", "08:" + std::string(300, ' ') + "5"},
        {std::string(300, '1') + ":2:", std::string(300, '1') + ":2:"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(NormalizeTimeText(typed), stored) << typed;
}

// NotToday means the row has no say on that weekday, NotAtEnd that it has but the clock is
// elsewhere. The end is compared as text: "8:00" does not meet "08:00", while the two-digit
// spelling that OK stores does.
TEST(RowBoundary, a_row_ends_where_its_end_text_meets_the_clock_and_24_00_at_midnight) {
    TariffRow fridays;
    fridays.Active = 1;
    fridays.WeekdaySlot.fill(-1);
    fridays.WeekdaySlot[6] = 6;  // Friday
    // The numbering starts with Saturday as 0, so the day before Saturday is 6. An end of 24:00
    // read at 00:00 on day 0 therefore belongs to slot 6, across the wrap of the week.
    const int friday = 6, saturday = 0, thursday = 5;
    const struct {
        const char* to;
        int weekday;
        const char* boundary;
        RowBoundary at;
    } cases[] = {
        {"18:00", friday, "18:00", RowBoundary::AtEnd},
        {"18:00", friday, "18:01", RowBoundary::NotAtEnd},
        {"18:00", saturday, "18:00", RowBoundary::NotToday},
        {"8:00", friday, "08:00", RowBoundary::NotAtEnd},
        // 24:00 closes Friday: the tick after midnight already reads Saturday.
        {"24:00", saturday, "00:00", RowBoundary::AtEnd},
        {"24:00", friday, "00:00", RowBoundary::NotAtEnd},  // that midnight began Friday
        {"24:00", saturday, "00:01", RowBoundary::NotToday},
        {"24:00", friday, "23:59", RowBoundary::NotAtEnd},
        {"24:00", thursday, "00:00", RowBoundary::NotToday},
        {"00:00", friday, "00:00", RowBoundary::AtEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " at " + c.boundary + " on " + std::to_string(c.weekday));
        fridays.ToText = c.to;
        EXPECT_EQ(boundaryOf(fridays, c.weekday, c.boundary), c.at);
    }
    // The same end, day and time gave AtEnd above while the row was active; switched off, it has
    // no end at all.
    fridays.Active = 0;
    fridays.ToText = "24:00";
    EXPECT_EQ(boundaryOf(fridays, saturday, "00:00"), RowBoundary::NotToday);
}

TEST_F(TariffTable, close_without_ok_brings_back_the_stored_values) {
    settings.values = {{"aktiv1", "1"}, {"preis1", "2.5"}};
    dialog.timerStep();
    // Queued here and run when the dialog is shown, in place of a user. The function returns
    // without pressing OK, which counts as closing the dialog.
    ui.nextShowing([&](ModalDialog&) {
        dialog.activeBox(0).setChecked(false);
        dialog.priceEdit(0).setText("9");
        EXPECT_EQ(table.rows[0].PriceText, "9") << "the table follows the edit while open";
    });
    showTariffDialog(dialog, ui);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(dialog.activeBox(0).checked());
    EXPECT_EQ(dialog.priceEdit(0).text(), "2.5");
    EXPECT_EQ(table.rows[0].Active, 1);
    EXPECT_EQ(table.rows[0].PriceText, "2.5");
    // Nothing was saved: the old values come back by reading the settings, which this counter does
    // not include.
    EXPECT_EQ(settings.accesses, 0);
}

TEST_F(TariffTable, a_refused_ok_shows_the_dialog_again_with_the_input_kept) {
    settings.values = {{"preis1", "2.5"}};
    dialog.timerStep();
    // Two showings are queued: the first has its OK refused for the comma in the price, the second
    // looks at what is left and closes.
    ui.nextShowing([&](ModalDialog&) {
        fillRow(dialog, 0, true, kWholeWeek, "8:00", "18:00", "0,05");
        dialog.okClicked();
    });
    ui.nextShowing([&](ModalDialog&) {
        EXPECT_EQ(dialog.priceEdit(0).text(), "0,05");
        EXPECT_EQ(dialog.fromEdit(0).text(), "8:00") << "not rewritten";
        EXPECT_TRUE(dialog.activeBox(0).checked());
        // then the close box
    });
    showTariffDialog(dialog, ui);
    EXPECT_EQ(ui.shown.size(), 2u) << "the close box ends the handler";
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Geben den \"Preis pro Minute\" ein."});
    // Only the price was stored, so only the price has a value to return to.
    EXPECT_EQ(dialog.priceEdit(0).text(), "2.5");
    EXPECT_TRUE(dialog.activeBox(0).checked())
        << "no stored flag: the box stays as the user left it";
    EXPECT_EQ(settings.accesses, 0);
    // The request to show the dialog again was used up by the second showing; left standing, it
    // would bring the dialog back without end.
    EXPECT_FALSE(dialog.reshow());
}

TEST_F(TariffTable, help_explains_the_order_of_input) {
    dialog.helpClicked();
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{
                  "Geben Sie als erstes die Wochentage ein, dann die Zeit z.b  von 0:00  bis "
                  "0:00 (rund um die uhr), man sollte noch den Preis pro Minute eingen und es "
                  "einschalten."});
}

}  // namespace
}  // namespace minzaro::test
