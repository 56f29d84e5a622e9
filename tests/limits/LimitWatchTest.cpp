#include <gtest/gtest.h>

#include "fakes/FakeHangUpSound.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "fakes/Rig.h"
#include "limits/LimitWatch.h"
#include "limits/TrafficText.h"

namespace minzaro::test {

namespace {

std::string entry(const char* duration, const char* traffic) {
    return std::string("17.12.2026   09:00:00   10:00:00   ") + duration + " " + traffic;
}

}  // namespace

class LimitWatchTest : public ::testing::Test {
protected:
    void timeLimit(std::int32_t hours) {
        state.TimeLimitOn = 1;
        time.TimeLimitHours = hours;
        time.TimeLimitState = LimitState::Valid;
    }
    void trafficLimit(std::int32_t mbyte) {
        state.TrafficLimitOn = 1;
        traffic.TrafficLimitMByte = mbyte;
        traffic.TrafficLimitState = LimitState::Valid;
    }

    MainForm form;
    TrackerState state;
    FakeSettings settings;
    FakeUserInterface ui;
    FakeHangUp hangUp;
    FakeSound sound;
    TAboutBox1 time{settings, ui};
    TAboutBox3 traffic{settings, ui};
    LimitWatch watch{form, state, time, traffic, hangUp, sound, ui};
};

TEST_F(LimitWatchTest, sums_the_log_lines_as_the_totals_write_them) {
    const struct {
        std::string line;
        long double kbyte;
        std::int64_t minutes;
    } cases[] = {
        {entry("01:12", "3.52 MByte"), 3.52L * 1024, 72},
        {entry("00:30", "2.5 Kbyte"), 2.5L, 30},
        {entry("00:30", "2.5 kbyte"), 0, 30},
        {entry("00:01", "1.00 GByte"), 1024.0L * 1024, 1},
        {entry("00:01", "0 KByte"), 0, 1},
        {"17.12.2026   09:00:00   10:30:00   01:30", 0, 90},
        {"17.12.2026   09:00:00   10:30:00   02", 0, 120},
        {"17.12.2026", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        form.Memo1.assign({c.line});
        EXPECT_NEAR(static_cast<double>(watch.trafficTotal()), static_cast<double>(c.kbyte), 1e-9);
        EXPECT_EQ(watch.minutesTotal(), c.minutes);
    }
}

TEST_F(LimitWatchTest, time_alarm_comes_five_minutes_before_the_limit) {
    timeLimit(10);
    form.Memo1.assign({entry("09:54", "0 KByte")});
    state.EntryOpen = 1;
    watch.check();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(form.StatusBar1.panel(0), "Zeitfunktion ist An");

    state.ClockMinutes = 1;
    watch.check();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Deine Zeit ist abgelaufen."});
    EXPECT_EQ(sound.played, std::vector<std::string>{"alarm.wav"});
    EXPECT_EQ(time.TimeAlarmFired, 1);
}

TEST_F(LimitWatchTest, traffic_alarm_fires_when_the_limit_is_reached) {
    trafficLimit(1);
    form.Memo1.assign({entry("00:10", "1023.99 KByte")});
    watch.check();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(form.StatusBar1.panel(1), "Traffic-Funktion ist An");

    form.Memo1.assign({entry("00:10", "1.00 MByte")});
    watch.check();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Deine Traffic ist erreicht."});
}

TEST_F(LimitWatchTest, the_running_values_count_only_while_an_entry_is_open) {
    trafficLimit(1);
    timeLimit(1);
    state.TrafficTotal = 2048;
    state.ClockHours = 2;
    state.EntryOpen = 0;  // closed: its values are in the log already
    watch.check();
    EXPECT_TRUE(ui.boxes.empty());

    state.EntryOpen = 1;
    watch.check();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Deine Traffic ist erreicht.",
                                                    "Deine Zeit ist abgelaufen."}));
}

TEST_F(LimitWatchTest, each_alarm_fires_once_until_its_dialog_is_confirmed) {
    trafficLimit(1);
    form.Memo1.assign({entry("00:10", "5.00 MByte")});
    watch.check();
    watch.check();
    form.Memo1.clear();  // a new log does not re-arm it
    watch.check();
    EXPECT_EQ(ui.boxes.size(), 1u);

    form.Memo1.assign({entry("00:10", "5.00 MByte")});
    traffic.Edit1.setText("2");
    traffic.Button1Click();
    watch.check();
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(LimitWatchTest, says_the_connection_was_cut_only_when_the_hang_up_succeeded) {
    const struct {
        bool hangUpOn;
        bool succeeds;
        int calls;
        const char* text;
    } cases[] = {
        {false, true, 0, "Deine Zeit ist abgelaufen."},
        {true, true, 1, "Deine Zeit ist abgelaufen und die Verbindung wurde getrennt."},
        {true, false, 1, "Deine Zeit ist abgelaufen."},
    };
    for (const auto& c : cases) {
        FakeUserInterface boxes;
        FakeHangUp cut;
        cut.succeeds = c.succeeds;
        FakeSound alarm;
        TAboutBox1 timeDialog{settings, boxes};
        timeDialog.HangUpOnLimit = c.hangUpOn ? 1 : 0;
        timeDialog.TimeLimitState = LimitState::Valid;
        LimitWatch w{form, state, timeDialog, traffic, cut, alarm, boxes};
        state.TimeLimitOn = 1;  // a limit of 0 hours: the threshold is below zero
        w.check();
        EXPECT_EQ(cut.calls, c.calls);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.text});
    }
}

TEST_F(LimitWatchTest, the_fired_flag_and_sound_come_before_the_message) {
    trafficLimit(0);
    time.HangUpOnLimit = 1;
    ui.whileBoxOpen = [&] {
        EXPECT_EQ(traffic.TrafficAlarmFired, 1);
        EXPECT_EQ(hangUp.calls, 1);
        EXPECT_EQ(sound.played.size(), 1u);
    };
    watch.check();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{
                              "Deine Traffic ist erreicht und die Verbindung wurde getrennt."});
}

TEST_F(LimitWatchTest, a_limit_of_two_million_mbyte_does_not_wrap) {
    trafficLimit(2097152);
    form.Memo1.assign({entry("00:10", "1.00 KByte")});
    watch.check();
    EXPECT_TRUE(ui.boxes.empty());

    trafficLimit(2147483647);
    form.Memo1.assign({entry("00:10", "2048.00 TByte")});
    watch.check();
    EXPECT_EQ(ui.boxes.size(), 1u);
}

// Both limits reached in one tick: the traffic message comes first, and the time
// alarm fires in a nested tick while that message is open.
TEST(LimitWatchNestedTest, both_alarms_in_one_tick_each_fire_once) {
    Rig rig;
    rig.settings.values = {{"stunden", "1"},  {"schalter1", "1"},  {"zeit-aktiv", "1"},
                           {"stunden2", "1"}, {"schalter1a", "1"}, {"traffic-aktiv", "1"}};
    rig.program.start();
    rig.tick();
    rig.form.Memo1.assign({entry("02:00", "3.00 MByte")});
    int nested = 0;
    rig.ui.whileBoxOpen = [&] {
        ++nested;
        rig.tick();
        rig.form1.Timer2Timer();
    };
    rig.form1.Timer2Timer();
    EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{"Deine Traffic ist erreicht.",
                                                        "Deine Zeit ist abgelaufen."}));
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(rig.sound.played.size(), 2u);
    EXPECT_EQ(rig.form.StatusBar1.panel(0), "Zeitfunktion ist An");
    EXPECT_EQ(rig.form.StatusBar1.panel(1), "Traffic-Funktion ist An");

    rig.ui.whileBoxOpen = nullptr;
    rig.second();
    rig.form1.Timer2Timer();
    EXPECT_EQ(rig.ui.boxes.size(), 2u);
}

}  // namespace minzaro::test
