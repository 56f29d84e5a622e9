/*
 * Plays a user's visits to the billing dialog over fake settings and a fake user interface, and
 * compares the boxes, the stored keys and the billing day held in the tracker state. A visit is
 * queued with answer() before showBillingDialog runs, because the queued steps act while the
 * dialog is showing. The tests tick once first, which loads the stored values. An untouched or
 * refused dialog must write nothing.
 */
#include <gtest/gtest.h>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "limits/BillingDialog.h"
#include "platform/SettingsAccess.h"

namespace minzaro::test {

namespace {

struct BillingRig {
    FakeSettings settings;
    FakeUserInterface ui;
    TrackerState state;
    // Built from the three members above, so it has to stay declared after them.
    BillingDialog dialog{settings, ui, state};

    void answer(const std::function<void(BillingDialog&)>& act) {
        // act is copied into the queued call because it runs after answer() has returned; the rig
        // is held by pointer, so it must outlive the showing.
        ui.nextShowing([this, act](ModalDialog&) { act(dialog); });
    }
};

}  // namespace

TEST(BillingDialog, stores_nothing_until_the_user_switches_a_value_on) {
    BillingRig r;
    r.dialog.timerStep();
    EXPECT_FALSE(r.dialog.billingDayBox.checked());
    EXPECT_FALSE(r.dialog.dayBox.enabled());
    r.answer([](BillingDialog& d) { d.okClicked(); });
    showBillingDialog(r.dialog, r.ui);
    EXPECT_TRUE(r.settings.writes.empty());
    EXPECT_EQ(r.state.billingDay, 0);

    // On with a day, then off again: off stores an empty day and "0"s.
    const struct {
        bool on;
        const char* day;  // typed into the day box, or nothing
        const char* storedDay;
        const char* storedCountSent;
        int billingDay;
    } steps[] = {
        {.on = true, .day = "15", .storedDay = "15", .storedCountSent = "1", .billingDay = 15},
        {.on = false, .day = nullptr, .storedDay = "", .storedCountSent = "0", .billingDay = 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.on ? "on" : "off");
        r.answer([&step](BillingDialog& d) {
            d.billingDayBox.setChecked(step.on);
            // The off step leaves the day box alone, so the empty day it expects in the store must
            // come from the switch.
            if (step.day != nullptr) d.dayBox.setText(step.day);
            d.countSentBox.setChecked(step.on);
            d.exactCountBox.setChecked(step.on);
            d.okClicked();
        });
        showBillingDialog(r.dialog, r.ui);
        // find() keeps a missing key apart from one stored empty, so the off step passes only if
        // an empty day is really in the store.
        EXPECT_EQ(r.settings.find(settings::kBillingDay.key), step.storedDay);
        EXPECT_EQ(r.settings.find(settings::kCountSent.key), step.storedCountSent);
        EXPECT_EQ(r.settings.find(settings::kExactTraffic.key), step.storedCountSent);
        EXPECT_EQ(r.state.billingDay, step.billingDay);
    }
}

TEST(BillingDialog, a_day_outside_the_month_is_refused_and_the_dialog_comes_back) {
    for (const char* text : {"0", "32", "", "15a", "-3"}) {
        BillingRig r;
        r.dialog.timerStep();
        r.answer([text](BillingDialog& d) {
            d.billingDayBox.setChecked(true);
            d.dayBox.setText(text);
            d.okClicked();
        });
        // The refusal brings the dialog back within the same showBillingDialog call, and that
        // second showing takes this answer.
        r.answer([](BillingDialog& d) { d.cancelClicked(); });  // then "Abbrechen"
        showBillingDialog(r.dialog, r.ui);
        EXPECT_EQ(r.ui.shown.size(), 2U) << text;
        EXPECT_EQ(
            r.ui.texts(),
            std::vector<std::string>{"Der Abrechnungstag ist ein Tag des Monats von 1 bis 31."})
            << text;
        EXPECT_TRUE(r.settings.writes.empty()) << text;
        EXPECT_EQ(r.state.billingDay, 0) << text;
        EXPECT_FALSE(r.dialog.billingDayBox.checked()) << text;  // the stored values came back
    }
}

TEST(BillingDialog, loads_the_stored_day_once_into_the_watch) {
    BillingRig r;
    r.settings.values = {{"abrechnungstag", "31"}, {"genau", "1"}};
    r.dialog.timerStep();
    EXPECT_EQ(r.state.billingDay, 31);
    EXPECT_TRUE(r.dialog.billingDayBox.checked());
    EXPECT_TRUE(r.dialog.exactCountBox.checked());
    EXPECT_FALSE(r.dialog.countSentBox.checked());
    EXPECT_EQ(r.dialog.dayBox.text(), "31");
    // Later ticks do not load the day again: the store now says 20, yet the watch keeps 31.
    r.settings.values = {{"abrechnungstag", "20"}};
    r.dialog.timerStep();
    EXPECT_EQ(r.state.billingDay, 31);
}

// The switch is the one hang-up flag; it shows the flag as stored when the dialog
// opens (the file may have been edited by hand since) and writes only its own change.
TEST(BillingDialog, the_hang_up_switch_is_the_stored_flag) {
    BillingRig r;
    r.settings.values = {{"schalter2", "1"}};
    r.dialog.timerStep();
    EXPECT_TRUE(r.dialog.hangUpBox.checked());

    r.settings.values["schalter2"] = "0";
    r.answer([](BillingDialog& d) {
        EXPECT_FALSE(d.hangUpBox.checked());
        d.okClicked();
    });
    showBillingDialog(r.dialog, r.ui);
    // The box went from ticked to unticked through the store and not through the user, so OK has
    // nothing to write.
    EXPECT_TRUE(r.settings.writes.empty());

    r.answer([](BillingDialog& d) {
        d.hangUpBox.setChecked(true);
        d.okClicked();
    });
    showBillingDialog(r.dialog, r.ui);
    EXPECT_EQ(r.settings.value("schalter2"), "1");
    EXPECT_FALSE(r.settings.find(settings::kBillingDay.key).has_value());
}

}  // namespace minzaro::test
