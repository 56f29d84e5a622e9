#include <gtest/gtest.h>

#include <string>

#include "fakes/Rig.h"
#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"

namespace minzaro::test {

namespace {

// A month far over any limit: 500 hours and 5 TByte.
const std::string kHeavyLine = "17.12.2026   09:00:00   10:00:00   500:00 5.00 TByte";

const std::string kInvalidHours =
    "Das gespeicherte Zeitlimit ist keine gültige Zahl. Die Zeitfunktion bleibt aus, bis Sie "
    "unter \"Zeitlimit Einstellungen\" eine Stundenzahl eingeben.";
const std::string kInvalidMByte =
    "Das gespeicherte Traffic-Limit ist keine gültige Zahl. Die Traffic-Funktion bleibt aus, "
    "bis Sie unter \"Traffic Einstellungen\" eine MByte-Zahl eingeben.";

// Both functions switched on, hang-up on, the log over both limits.
void armBoth(Rig& rig, const std::string& hours, const std::string& mbyte) {
    rig.settings.values = {{"stunden", hours},    {"schalter1", "1"},  {"schalter2", "1"},
                           {"zeit-aktiv", "1"},   {"stunden2", mbyte}, {"schalter1a", "1"},
                           {"traffic-aktiv", "1"}};
    rig.program.start();
    rig.form.logLines.assign({kHeavyLine});
}

}  // namespace

TEST(LimitState, a_stored_limit_that_is_no_valid_number_stays_off_and_is_said_once) {
    const struct {
        const char* hours;
        const char* mbyte;
    } cases[] = {
        {"", ""}, {"-3", "-2"}, {"abc", "1,5"}, {"0", "0.0"}, {"65536", "1.5"}, {" ", "2E3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hours) + " / " + c.mbyte);
        Rig rig;
        armBoth(rig, c.hours, c.mbyte);
        for (int i = 0; i < 3; ++i)
            rig.second();
        EXPECT_EQ(rig.hangUp.calls, 0);
        EXPECT_TRUE(rig.sound.played.empty());
        EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{kInvalidMByte, kInvalidHours}));
        EXPECT_EQ(rig.form.statusBar.panel(0), "Zeitfunktion ist Aus");
        EXPECT_EQ(rig.form.statusBar.panel(1), "Traffic-Funktion ist Aus");
        EXPECT_EQ(rig.program.timeLimitDialog.limit().alarmFired, 0);
        EXPECT_EQ(rig.program.trafficLimitDialog.limit().alarmFired, 0);
    }
}

TEST(LimitState, a_limit_confirmed_in_its_dialog_replaces_an_invalid_stored_one) {
    Rig rig;
    armBoth(rig, "abc", "100");
    rig.connection.dialConnections = 1;  // the hang-up has a connection to end
    rig.second();
    // The valid limit judges as ever.
    ASSERT_EQ(rig.ui.texts(),
              (std::vector<std::string>{
                  "Deine Traffic ist erreicht und die Verbindung wurde getrennt.", kInvalidHours}));

    TimeLimitDialog& dialog = rig.program.timeLimitDialog;
    dialog.limitBox.setText("2");
    dialog.okClicked();
    rig.second();
    EXPECT_EQ(dialog.limit().alarmFired, 1);
    EXPECT_EQ(rig.hangUp.calls, 2);
}

// The watch may run before the dialogs' first timer tick (a box raised in the
// program's first tick lets the second run first): the limits then still read 0.
TEST(LimitState, no_limit_is_judged_before_its_dialog_has_loaded_it) {
    Rig rig;
    armBoth(rig, "1000", "100000000");
    rig.form.logLines.clear();
    rig.tracker.tick();  // raises both on-flags from the store
    ASSERT_EQ(rig.limits.time.on, 1);
    ASSERT_EQ(rig.limits.traffic.on, 1);
    rig.tracker.everySecond();
    rig.tracker.everySecond();
    EXPECT_TRUE(rig.ui.boxes.empty());
    EXPECT_EQ(rig.hangUp.calls, 0);

    rig.program.dialogTimers();
    rig.tracker.everySecond();
    EXPECT_TRUE(rig.ui.boxes.empty());  // the loaded limits are far away
    EXPECT_EQ(rig.program.timeLimitDialog.limit().alarmFired, 0);
    EXPECT_EQ(rig.program.trafficLimitDialog.limit().alarmFired, 0);
}

// The load and the OK take the same texts for limits: what the dialog refuses
// is never a limit, and what it accepts always is.
TEST(LimitState, the_load_accepts_exactly_what_the_dialogs_ok_accepts) {
    const char* texts[] = {"1",   "+5", " 5",  "$A",  "0x10", "0",   "65536",      "-3",
                           "abc", "",   "1.5", "2E3", "0.0",  "100", "2147483647", "99999999999"};
    FakeSettings settings;
    FakeUserInterface ui;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        settings.values = {{"stunden", text}, {"stunden2", text}};
        TimeLimitDialog time{settings, ui};
        time.timerStep();
        time.refused = 0;
        time.okClicked();
        EXPECT_EQ(time.limit().state == LimitState::Valid, time.refused == 0);

        TrafficLimitDialog traffic{settings, ui};
        traffic.timerStep();
        traffic.refused = 0;
        traffic.okClicked();
        EXPECT_EQ(traffic.limit().state == LimitState::Valid, traffic.refused == 0);
    }
}

}  // namespace minzaro::test
