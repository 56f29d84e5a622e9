/*
 * Takes the time and the traffic limit dialog through loading, validating, cancelling, saving and
 * their menu commands, mostly over a fake store and once over a settings file on disk. The first
 * tick loads the stored texts into the boxes, OK checks the typed text before writing it, and a
 * cancel brings the stored values back. Kind and EitherDialog let one test body serve both
 * dialogs, while the LimitDialogs fixture puts both on one store to show which key reaches which
 * dialog. The hang-up flag stands apart, as the time dialog goes on following the store for it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "fakes/ScopedFileSizeLimit.h"
#include "fakes/SettingsFolder.h"
#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"
#include "log/FileBytes.h"
#include "platform/linux/settings/LinuxSettingsStore.h"

namespace minzaro::test {

namespace {

// The two limit dialogs differ in their settings' names, their texts and their checks;
// the rest is one behaviour, tried on both.
struct Kind {
    const char* name;
    const char* number;  // the limit as stored
    const char* function;
    const char* hangUp;
    // Written by the menu command after an accepted OK; OK by itself writes just the three keys
    // above.
    const char* watchOn;
    const char* onText;
    const char* offText;
};
const Kind kTime{"time",
                 "stunden",
                 "schalter1",
                 "schalter2",
                 "zeit-aktiv",
                 "Zeitfunktion ist jetz Aktiv.",
                 "Zeitfunktion ist jetz aus."};
const Kind kTraffic{"traffic",
                    "stunden2",
                    "schalter1a",
                    "schalter2a",
                    "traffic-aktiv",
                    "Traffic-Funktion ist jetz Aktiv.",
                    "Traffic-Funktion ist jetz aus."};

// One limit dialog of either kind, with its own OK and its own menu command.
struct EitherDialog {
    // The kind is told by address and not by content, so callers must pass kTime or kTraffic
    // themselves; a copy of kTime would be taken for traffic. That is why the case table below
    // holds references.
    EitherDialog(const Kind& kind, SettingsStore& store, UserInterface& ui)
        : isTime(&kind == &kTime), time{store, ui}, traffic{store, ui} {}
    // The cast gives both branches the common base type; the two dialog classes would not convert
    // to each other.
    LimitDialog& dialog() { return isTime ? static_cast<LimitDialog&>(time) : traffic; }
    void ok() {
        if (isTime)
            time.okClicked();
        else
            traffic.okClicked();
    }
    void menu(SettingsStore& store, UserInterface& ui) {
        if (isTime)
            showTimeLimitDialog(time, store, ui);
        else
            showTrafficLimitDialog(traffic, store, ui);
    }

    bool isTime;
    TimeLimitDialog time;
    TrafficLimitDialog traffic;
};

}  // namespace

class LimitDialogs : public ::testing::Test {
protected:
    FakeSettings settings;
    FakeUserInterface ui;
    TimeLimitDialog time{settings, ui};
    TrafficLimitDialog traffic{settings, ui};
};

TEST(LimitDialogOk, validates_in_order_and_stores_the_text_as_typed) {
    // The rows pin which check answers first. "0.0" has a decimal point like "0.5", but gets the
    // message about zero, so that check comes before the one on byte values; "0.5", "1.5" and
    // "2E3" get past zero and stop at the latter. The time dialog reads "$A" as hexadecimal, hence
    // the limit 10, while the store receives the text "$A" itself.
    const struct {
        const Kind& kind;
        const char* input;
        const char* message;  // nullptr: accepted
        std::int32_t limit;   // the limit after an accepted input
    } cases[] = {
        {kTime, "abc", "Es sind nur Zahlen möglich.", 0},
        {kTime, "", "Es sind nur Zahlen möglich.", 0},
        {kTime, "1.5", "Es sind nur Zahlen möglich.", 0},
        {kTime, "0", "Geben Sie eine Zahl die Größe als 0 ist ein.", 0},
        {kTime, "65536", "Geben Sie eine Zahl die Größe als 0 ist ein.", 0},
        {kTime, "-3", "Es gibt keine minus Stunden.", 0},
        {kTime, "$A", nullptr, 10},
        {kTime, " +5", nullptr, 5},
        {kTime, "65537", nullptr, 65537},
        {kTraffic, "abc", "Es sind nur Zahlen möglich.", 0},
        {kTraffic, "", "Es sind nur Zahlen möglich.", 0},
        {kTraffic, "1,5", "Es sind nur Zahlen möglich.", 0},
        {kTraffic, "0.0", "Geben Sie eine Zahl die Größe als 0 ist ein.", 0},
        {kTraffic, "0.5", "Die Byte angabe ist ein üngüldiger wert.", 0},
        {kTraffic, "1.5", "Die Byte angabe ist ein üngüldiger wert.", 0},
        {kTraffic, "2E3", "Die Byte angabe ist ein üngüldiger wert.", 0},
        {kTraffic, "-2", "Es gibt keine minus Bytes.", 0},
        {kTraffic, "100", nullptr, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + " \"" + c.input + "\"");
        FakeSettings store;
        FakeUserInterface boxes;
        EitherDialog either{c.kind, store, boxes};
        LimitDialog& dialog = either.dialog();
        dialog.timerStep();  // the load finds an empty store
        dialog.limitBox.setText(c.input);
        either.ok();
        if (c.message) {
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(dialog.refused);
            EXPECT_FALSE(dialog.confirmed);
            EXPECT_TRUE(store.writes.empty());
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_TRUE(dialog.confirmed);
            EXPECT_EQ(store.value(c.kind.number), c.input);
            // The list is compared whole and in order, so an additional key, such as the one for
            // the watch, would fail here too.
            EXPECT_EQ(store.writes,
                      (std::vector<std::string>{c.kind.number, c.kind.function, c.kind.hangUp}));
        }
        // The box's content is the limit only once accepted.
        dialog.timerStep();
        EXPECT_EQ(dialog.limit().value, c.limit);
    }
}

TEST_F(LimitDialogs, first_timer_tick_loads_the_stored_values_once) {
    settings.values = {{"stunden", "12"},   {"schalter1", "1"},  {"schalter2", "1"},
                       {"stunden2", "300"}, {"schalter1a", "1"}, {"schalter2a", "1"}};
    time.timerStep();
    traffic.timerStep();
    EXPECT_EQ(time.limitBox.text(), "12");
    EXPECT_EQ(time.limit().value, 12);
    EXPECT_EQ(time.limit().functionOn, 1);
    EXPECT_EQ(time.limits().hangUp, 1);
    EXPECT_EQ(traffic.limitBox.text(), "300");
    EXPECT_EQ(traffic.limit().value, 300);
    EXPECT_EQ(traffic.limit().functionOn, 1);
    EXPECT_TRUE(traffic.hangUpBox.checked());

    // The baseline is taken after the loading ticks. The loop makes 200 ticks but may cost 100
    // reads, so the traffic dialog has to get by without any.
    const int reads = settings.reads;
    for (int i = 0; i < 100; ++i) {
        time.timerStep();
        traffic.timerStep();
    }
    // Only the hang-up flag is read again, once a tick, for the watch to follow it.
    EXPECT_EQ(settings.reads, reads + 100);
}

// Loading does not apply the checks of OK: an empty text, which OK refuses, loads as the limit 0.
TEST_F(LimitDialogs, an_empty_store_loads_an_empty_box_and_unticked_boxes) {
    time.timerStep();
    traffic.timerStep();
    EXPECT_EQ(time.limitBox.text(), "");
    EXPECT_EQ(traffic.limitBox.text(), "");
    EXPECT_FALSE(time.functionBox.checked());
    EXPECT_EQ(time.limit().functionOn, 0);
    EXPECT_EQ(time.limit().value, 0);
    EXPECT_EQ(traffic.limit().value, 0);
}

TEST_F(LimitDialogs, abrechen_brings_back_the_stored_values) {
    settings.values = {
        {"stunden", "7"}, {"schalter1", "0"}, {"stunden2", "50"}, {"schalter1a", "0"}};
    time.timerStep();
    traffic.timerStep();
    time.limitBox.setText("99");
    time.functionBox.setChecked(true);
    traffic.limitBox.setText("");
    traffic.functionBox.setChecked(true);

    // No tick follows before the checks, so cancelClicked() has to restore both the boxes and the
    // limits by itself.
    time.cancelClicked();
    traffic.cancelClicked();
    EXPECT_EQ(time.limitBox.text(), "7");
    EXPECT_FALSE(time.functionBox.checked());
    EXPECT_EQ(time.limit().functionOn, 0);
    EXPECT_EQ(traffic.limitBox.text(), "50");
    EXPECT_FALSE(traffic.functionBox.checked());
    EXPECT_EQ(traffic.limit().value, 50);
    EXPECT_EQ(time.confirmed, 0);
    EXPECT_EQ(time.refused, 0);
}

TEST_F(LimitDialogs, only_the_time_dialogs_hidden_box_drives_the_hang_up) {
    settings.values = {{"schalter2a", "1"}};
    time.timerStep();
    traffic.timerStep();
    EXPECT_TRUE(traffic.hangUpBox.checked());
    EXPECT_EQ(time.limits().hangUp, 0);
    settings.values["schalter2"] = "1";
    // The cancel serves as a reload here, fetching the flag just stored. The traffic dialog's own
    // key was "1" from the start and ticked its box, yet left hangUp at 0.
    time.cancelClicked();
    EXPECT_EQ(time.limits().hangUp, 1);
}

// The flag is switched in "Abrechnung" or by hand in the file; the time dialog's hidden
// box follows it at the next tick, and its OK never writes an older value back.
TEST_F(LimitDialogs, the_hidden_box_follows_the_stored_hang_up_flag) {
    settings.values = {{"stunden", "4"}, {"schalter2", "0"}};
    time.timerStep();
    ASSERT_EQ(time.limits().hangUp, 0);
    settings.values["schalter2"] = "1";
    time.timerStep();
    EXPECT_EQ(time.limits().hangUp, 1);
    EXPECT_TRUE(time.hangUpBox.checked());
    EXPECT_EQ(time.load, DialogLoad::Idle) << "following is not the user's edit";

    settings.values["schalter2"] = "0";  // by hand, no tick since
    time.limitBox.setText("6");
    // The hidden box still holds the 1 of the last tick. An OK that wrote the box as it stands
    // would put "1" over the "0" in the store, so the flag has to be taken from the store first.
    time.okClicked();
    EXPECT_EQ(settings.value("schalter2"), "0");
    EXPECT_EQ(settings.value("stunden"), "6");
    EXPECT_EQ(time.limits().hangUp, 0);
}

TEST(LimitDialogMenu, shows_again_while_refused_then_switches_and_stores) {
    for (const Kind* kind : {&kTime, &kTraffic}) {
        SCOPED_TRACE(kind->name);
        FakeSettings settings;
        FakeUserInterface ui;
        EitherDialog either{*kind, settings, ui};
        LimitDialog& dialog = either.dialog();
        dialog.timerStep();
        // Both answers are used up by one menu call: "0" is refused and the dialog is shown again,
        // then "8" is accepted. They capture by reference, which works because they run inside
        // either.menu() below.
        ui.nextShowing([&](ModalDialog&) {
            dialog.limitBox.setText("0");
            either.ok();
        });
        ui.nextShowing([&](ModalDialog&) {
            dialog.limitBox.setText("8");
            dialog.functionBox.setChecked(true);
            either.ok();
        });
        // Set beforehand so that the check after the menu call proves the flag is cleared when the
        // limit is switched on.
        dialog.limit().alarmFired = true;
        either.menu(settings, ui);
        EXPECT_EQ(ui.shown.size(), 2u);
        EXPECT_EQ(ui.texts(), (std::vector<std::string>{
                                  "Geben Sie eine Zahl die Größe als 0 ist ein.", kind->onText}));
        EXPECT_TRUE(dialog.limit().on);
        EXPECT_EQ(settings.value(kind->watchOn), "1");
        EXPECT_EQ(settings.value(kind->function), "1");
        EXPECT_FALSE(dialog.limit().alarmFired);

        // The accepted "8" is still the limit, so this OK passes the checks and the function box
        // alone decides the outcome.
        ui.nextShowing([&](ModalDialog&) {
            dialog.functionBox.setChecked(false);
            either.ok();
        });
        either.menu(settings, ui);
        EXPECT_FALSE(dialog.limit().on);
        EXPECT_EQ(settings.value(kind->watchOn), "0");
        EXPECT_EQ(settings.value(kind->function), "0");
        EXPECT_EQ(ui.texts().back(), kind->offText);
    }
}

TEST_F(LimitDialogs, abrechen_in_the_menu_leaves_the_watch_as_it_was) {
    // The watch is on both in memory and in the store, and the box is unticked before the cancel,
    // so a menu command that acted on the box would show up in either place.
    time.limit().on = true;
    settings.values["zeit-aktiv"] = "1";
    ui.nextShowing([&](ModalDialog&) {
        time.functionBox.setChecked(false);
        time.cancelClicked();
    });
    showTimeLimitDialog(time, settings, ui);
    EXPECT_EQ(time.limit().on, 1);
    EXPECT_EQ(settings.value("zeit-aktiv"), "1");
    EXPECT_TRUE(ui.boxes.empty());
}

// A file that cannot take the save loses nothing: the input is the limit at once and
// is what the program reads, the file stays as it was until it can be written, and the
// problem is told once (the program shows it after its next tick).
TEST(LimitDialogsOnDisk, a_save_the_file_cannot_take_is_kept_and_written_later) {
    const std::string before = "[General]\nstunden=3\nschalter1=0\nschalter2=0\n";
    const SettingsFolder folder(before);
    const std::string& file = folder.path;
    LinuxSettingsStore settings(file);
    FakeUserInterface ui;
    TimeLimitDialog time{settings, ui};
    time.timerStep();
    ASSERT_EQ(time.limitBox.text(), "3");
    {
        // A file size cap stops the write even for root.
        const ScopedFileSizeLimit full(8);
        // The cap of 8 bytes is shorter than the "[General]" line alone, so no complete file can
        // be written inside this block.
        time.limitBox.setText("8");
        time.functionBox.setChecked(true);
        time.okClicked();
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(time.confirmed, 1);
        EXPECT_EQ(time.limit().value, 8);
        EXPECT_EQ(settings.read("stunden"), "8");
        const std::string problem = settings.takeProblem();
        EXPECT_NE(problem.find(file), std::string::npos) << problem;
        // Taking the problem also clears it, which keeps the same failure from being told twice.
        EXPECT_EQ(settings.takeProblem(), "");
        EXPECT_EQ(readBytes(file), before);

        time.cancelClicked();  // Abrechen brings back the kept values, not the file's
        EXPECT_EQ(time.limitBox.text(), "8");
        EXPECT_TRUE(time.functionBox.checked());
    }
    // The cap ended with the block above. The wait outlasts kRetryAfter by 50 ms, so that a new
    // attempt is due when the store is next used.
    std::this_thread::sleep_for(LinuxSettingsStore::kRetryAfter + std::chrono::milliseconds(50));
    EXPECT_EQ(settings.read("stunden"), "8");
    // The late write carries the whole save and not just the number: schalter1 is 1 from the
    // ticked box, and schalter2 keeps its 0.
    EXPECT_EQ(readBytes(file), "[General]\nstunden=8\nschalter1=1\nschalter2=0\n");
    EXPECT_EQ(settings.takeProblem(), "");
}

}  // namespace minzaro::test
