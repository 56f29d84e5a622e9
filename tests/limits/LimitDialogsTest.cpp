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

struct ValidationCase {
    const char* input;
    const char* message;  // nullptr: accepted
    std::int32_t limit;   // the limit after an accepted input
};

}  // namespace

class LimitDialogs : public ::testing::Test {
protected:
    FakeSettings settings;
    FakeUserInterface ui;
    TrackerState state;
    TAboutBox1 time{settings, ui};
    TAboutBox3 traffic{settings, ui};
};

TEST_F(LimitDialogs, time_dialog_validates_in_order_and_stores_the_text_as_typed) {
    const ValidationCase cases[] = {
        {"abc", "Es sind nur Zahlen möglich.", 0},
        {"", "Es sind nur Zahlen möglich.", 0},
        {"1.5", "Es sind nur Zahlen möglich.", 0},
        {"0", "Geben Sie eine Zahl die Größe als 0 ist ein.", 0},
        {"65536", "Geben Sie eine Zahl die Größe als 0 ist ein.", 0},
        {"-3", "Es gibt keine minus Stunden.", 0},
        {"$A", nullptr, 10},
        {" +5", nullptr, 5},
        {"65537", nullptr, 65537},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        FakeSettings store;
        FakeUserInterface boxes;
        TAboutBox1 dialog{store, boxes};
        dialog.Edit1.setText(c.input);
        dialog.OKButtonClick();
        if (c.message) {
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(dialog.TimeDialogFailed, 1);
            EXPECT_EQ(dialog.TimeDialogConfirmed, 0);
            EXPECT_TRUE(store.writes.empty());
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(dialog.TimeDialogConfirmed, 1);
            EXPECT_EQ(store.value("stunden"), c.input);
            EXPECT_EQ(store.writes,
                      (std::vector<std::string>{"stunden", "schalter1", "schalter2"}));
        }
        EXPECT_EQ(dialog.TimeLimitHours, c.limit);
    }
}

TEST_F(LimitDialogs, traffic_dialog_validates_in_order) {
    const ValidationCase cases[] = {
        {"abc", "Es sind nur Zahlen möglich.", 0},
        {"", "Es sind nur Zahlen möglich.", 0},
        {"1,5", "Es sind nur Zahlen möglich.", 0},
        {"0.0", "Geben Sie eine Zahl die Größe als 0 ist ein.", 0},
        {"0.5", "Die Byte angabe ist ein üngüldiger wert.", 0},
        {"1.5", "Die Byte angabe ist ein üngüldiger wert.", 0},
        {"2E3", "Die Byte angabe ist ein üngüldiger wert.", 0},
        {"-2", "Es gibt keine minus Bytes.", 0},
        {"100", nullptr, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        FakeSettings store;
        FakeUserInterface boxes;
        TAboutBox3 dialog{store, boxes};
        dialog.Timer1Timer();  // the load finds an empty store
        dialog.Edit1.setText(c.input);
        dialog.Button1Click();
        if (c.message) {
            EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(dialog.TrafficDialogFailed, 1);
            EXPECT_TRUE(store.writes.empty());
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(dialog.TrafficDialogConfirmed, 1);
            EXPECT_EQ(store.writes,
                      (std::vector<std::string>{"stunden2", "schalter1a", "schalter2a"}));
        }
        // The box's content is the limit only once accepted.
        dialog.Timer1Timer();
        EXPECT_EQ(dialog.TrafficLimitMByte, c.limit);
    }
}

TEST_F(LimitDialogs, first_timer_tick_loads_the_stored_values_once) {
    settings.values = {{"stunden", "12"},   {"schalter1", "1"},  {"schalter2", "1"},
                       {"stunden2", "300"}, {"schalter1a", "1"}, {"schalter2a", "1"}};
    time.Timer1Timer();
    traffic.Timer1Timer();
    EXPECT_EQ(time.Edit1.text(), "12");
    EXPECT_EQ(time.TimeLimitHours, 12);
    EXPECT_EQ(time.TimeFunctionOn, 1);
    EXPECT_EQ(time.HangUpOnLimit, 1);
    EXPECT_EQ(traffic.Edit1.text(), "300");
    EXPECT_EQ(traffic.TrafficLimitMByte, 300);
    EXPECT_EQ(traffic.TrafficFunctionOn, 1);
    EXPECT_TRUE(traffic.CheckBox2.checked());

    const int reads = settings.reads;
    for (int i = 0; i < 100; ++i) {
        time.Timer1Timer();
        traffic.Timer1Timer();
    }
    // Only the hang-up flag is read again, once a tick, for the watch to follow it.
    EXPECT_EQ(settings.reads, reads + 100);
}

TEST_F(LimitDialogs, an_empty_store_loads_an_empty_box_and_unticked_boxes) {
    time.Timer1Timer();
    traffic.Timer1Timer();
    EXPECT_EQ(time.Edit1.text(), "");
    EXPECT_EQ(traffic.Edit1.text(), "");
    EXPECT_FALSE(time.CheckBox1.checked());
    EXPECT_EQ(time.TimeFunctionOn, 0);
    EXPECT_EQ(time.TimeLimitHours, 0);
    EXPECT_EQ(traffic.TrafficLimitMByte, 0);
}

TEST_F(LimitDialogs, abrechen_brings_back_the_stored_values) {
    settings.values = {
        {"stunden", "7"}, {"schalter1", "0"}, {"stunden2", "50"}, {"schalter1a", "0"}};
    time.Timer1Timer();
    traffic.Timer1Timer();
    time.Edit1.setText("99");
    time.CheckBox1.setChecked(true);
    traffic.Edit1.setText("");
    traffic.CheckBox1.setChecked(true);

    time.Button1Click();
    traffic.Button2Click();
    EXPECT_EQ(time.Edit1.text(), "7");
    EXPECT_FALSE(time.CheckBox1.checked());
    EXPECT_EQ(time.TimeFunctionOn, 0);
    EXPECT_EQ(traffic.Edit1.text(), "50");
    EXPECT_FALSE(traffic.CheckBox1.checked());
    EXPECT_EQ(traffic.TrafficLimitMByte, 50);
    EXPECT_EQ(time.TimeDialogConfirmed, 0);
    EXPECT_EQ(time.TimeDialogFailed, 0);
}

TEST_F(LimitDialogs, only_the_time_dialogs_hidden_box_drives_the_hang_up) {
    settings.values = {{"schalter2a", "1"}};
    time.Timer1Timer();
    traffic.Timer1Timer();
    EXPECT_TRUE(traffic.CheckBox2.checked());
    EXPECT_EQ(time.HangUpOnLimit, 0);
    settings.values["schalter2"] = "1";
    time.Button1Click();
    EXPECT_EQ(time.HangUpOnLimit, 1);
}

// The flag is switched in "Abrechnung" or by hand in the file; the time dialog's hidden
// box follows it at the next tick, and its OK never writes an older value back.
TEST_F(LimitDialogs, the_hidden_box_follows_the_stored_hang_up_flag) {
    settings.values = {{"stunden", "4"}, {"schalter2", "0"}};
    time.Timer1Timer();
    ASSERT_EQ(time.HangUpOnLimit, 0);
    settings.values["schalter2"] = "1";
    time.Timer1Timer();
    EXPECT_EQ(time.HangUpOnLimit, 1);
    EXPECT_TRUE(time.CheckBox2.checked());
    EXPECT_EQ(time.TimeDialogLoad, TAboutBox1::kIdle) << "following is not the user's edit";

    settings.values["schalter2"] = "0";  // by hand, no tick since
    time.Edit1.setText("6");
    time.OKButtonClick();
    EXPECT_EQ(settings.value("schalter2"), "0");
    EXPECT_EQ(settings.value("stunden"), "6");
    EXPECT_EQ(time.HangUpOnLimit, 0);
}

TEST_F(LimitDialogs, menu_shows_again_while_refused_then_switches_and_stores) {
    time.Timer1Timer();
    ui.nextShowing([&](ModalDialog&) {
        time.Edit1.setText("0");
        time.OKButtonClick();
    });
    ui.nextShowing([&](ModalDialog&) {
        time.Edit1.setText("8");
        time.CheckBox1.setChecked(true);
        time.OKButtonClick();
    });
    time.TimeAlarmFired = 1;
    ZeitlimitEinstellungen1Click(time, state, settings, ui);
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Geben Sie eine Zahl die Größe als 0 ist ein.",
                                                    "Zeitfunktion ist jetz Aktiv."}));
    EXPECT_EQ(state.TimeLimitOn, 1);
    EXPECT_EQ(settings.value("zeit-aktiv"), "1");
    EXPECT_EQ(settings.value("schalter1"), "1");
    EXPECT_EQ(time.TimeAlarmFired, 0);

    ui.nextShowing([&](ModalDialog&) {
        time.CheckBox1.setChecked(false);
        time.OKButtonClick();
    });
    ZeitlimitEinstellungen1Click(time, state, settings, ui);
    EXPECT_EQ(state.TimeLimitOn, 0);
    EXPECT_EQ(settings.value("zeit-aktiv"), "0");
    EXPECT_EQ(settings.value("schalter1"), "0");
    EXPECT_EQ(ui.texts().back(), "Zeitfunktion ist jetz aus.");
}

TEST_F(LimitDialogs, traffic_menu_switches_the_traffic_watch) {
    traffic.Timer1Timer();
    ui.nextShowing([&](ModalDialog&) {
        traffic.Edit1.setText("100");
        traffic.CheckBox1.setChecked(true);
        traffic.Button1Click();
    });
    traffic.TrafficAlarmFired = 1;
    rafficEinstellungen1Click(traffic, state, settings, ui);
    EXPECT_EQ(state.TrafficLimitOn, 1);
    EXPECT_EQ(settings.value("traffic-aktiv"), "1");
    EXPECT_EQ(traffic.TrafficAlarmFired, 0);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Traffic-Funktion ist jetz Aktiv."});
}

TEST_F(LimitDialogs, abrechen_in_the_menu_leaves_the_watch_as_it_was) {
    state.TimeLimitOn = 1;
    settings.values["zeit-aktiv"] = "1";
    ui.nextShowing([&](ModalDialog&) {
        time.CheckBox1.setChecked(false);
        time.Button1Click();
    });
    ZeitlimitEinstellungen1Click(time, state, settings, ui);
    EXPECT_EQ(state.TimeLimitOn, 1);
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
    TAboutBox1 time{settings, ui};
    time.Timer1Timer();
    ASSERT_EQ(time.Edit1.text(), "3");
    {
        // A file size cap stops the write even for root.
        const ScopedFileSizeLimit full(8);
        time.Edit1.setText("8");
        time.CheckBox1.setChecked(true);
        time.OKButtonClick();
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(time.TimeDialogConfirmed, 1);
        EXPECT_EQ(time.TimeLimitHours, 8);
        EXPECT_EQ(settings.read("stunden"), "8");
        const std::string problem = settings.takeProblem();
        EXPECT_NE(problem.find(file), std::string::npos) << problem;
        EXPECT_EQ(settings.takeProblem(), "");
        EXPECT_EQ(readBytes(file), before);

        time.Button1Click();  // Abrechen brings back the kept values, not the file's
        EXPECT_EQ(time.Edit1.text(), "8");
        EXPECT_TRUE(time.CheckBox1.checked());
    }
    std::this_thread::sleep_for(LinuxSettingsStore::kRetryAfter + std::chrono::milliseconds(50));
    EXPECT_EQ(settings.read("stunden"), "8");
    EXPECT_EQ(readBytes(file), "[General]\nstunden=8\nschalter1=1\nschalter2=0\n");
    EXPECT_EQ(settings.takeProblem(), "");
}

}  // namespace minzaro::test
