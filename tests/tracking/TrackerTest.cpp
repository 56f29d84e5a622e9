/*
 * Drives the tracker through whole ticks and seconds and checks what reaches the form, the log,
 * the stored settings and the journal. Most tests use a Rig of fakes: they set its clock, link or
 * settings, let a tick or a second pass, and compare the texts that result. A second moves the
 * fake clock by one, steps the online clock and runs a tick, while going online or offline
 * includes a tick of its own. Tests of the first tick build their own Rig, because the fixture has
 * already spent that tick. The last group runs a LiveProgram on the real event loop, where a
 * scripted user answers message boxes while timers keep starting ticks.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <optional>

#include "fakes/Rig.h"
#include "fakes/ScopedEnv.h"
#include "fakes/TempDir.h"
#include "platform/linux/desktop/LinuxClock.h"
#include "ui/LiveProgram.h"

namespace minzaro::test {
namespace {

class Tracker : public ::testing::Test {
protected:
    // The first tick runs here with empty settings, so a test body begins after the start-up load.
    // A test that needs stored settings at start-up must fill them in a Rig of its own before that
    // Rig's first tick.
    Tracker() {
        rig.clock.set("16.12.2026", "10:00:00");
        rig.tick();
    }
    Rig rig;
};

TEST_F(Tracker, stays_idle_while_offline) {
    for (int i = 0; i < 5; ++i)
        rig.second();
    EXPECT_EQ(rig.form.openEntry.text(), "");
    EXPECT_EQ(rig.form.connectionState.text(), "Offline");
    EXPECT_EQ(rig.form.logLines.size(), 0u);
    EXPECT_EQ(rig.form.date.text(), "16.12.2026");
    EXPECT_EQ(rig.form.timeOfDay.text(), "10:00:05");
}

TEST_F(Tracker, opens_on_the_tick_the_link_comes_up_and_closes_on_the_tick_it_drops) {
    // Moves the clock off the fixture's 10:00:00, so the start time below can only come from the
    // tick that saw the link.
    rig.clock.advance(1);
    rig.goOnline();
    EXPECT_EQ(rig.form.connectionState.text(), "Online");
    EXPECT_EQ(rig.form.openEntry.text(), "16.12.2026   10:00:01");
    // The journal line holds date, start, end and length. At the opening, start and end are equal
    // and the length is 00:00.
    EXPECT_EQ(rig.settings.value("tz"), "16.12.2026   10:00:01   10:00:01   00:00")
        << "journal written in the same tick";
    EXPECT_EQ(rig.settings.value("tz1"), "0.00 KByte");

    // With no delay the online clock takes its first reading in the first second of the loop.
    rig.form.startDelay.setText("0");
    for (int i = 0; i < 75; ++i)
        rig.second();
    rig.clock.advance(1);
    rig.goOffline();

    // The entry opened at 10:00:01; 75 seconds and one more give the end 10:01:17. The online
    // clock has passed one minute but not two, and a begun minute counts as whole, hence 00:02.
    const std::string entry = "16.12.2026   10:00:01   10:01:17   00:02 0.00 KByte";
    EXPECT_EQ(rig.form.openEntry.text(), entry) << "the closed entry stays until the next tick";
    ASSERT_EQ(rig.form.logLines.size(), 1u);
    EXPECT_EQ(rig.form.logLines.at(0), entry);
    ASSERT_EQ(rig.form.logRows.size(), 1u);
    EXPECT_EQ(rig.form.logRows.at(0),
              (ListRow{"16.12.2026", "10:00:01", "10:01:17", "00:02", "0.00 KByte"}));
    // Closing the entry also puts the delay box back, from the 0 set above to 30, ready for the
    // next dial-in.
    EXPECT_EQ(rig.form.startDelay.text(), "30");
    // A single dash marks an empty journal; without it the next offline tick would take the entry
    // for one left by a killed run and log it again.
    EXPECT_EQ(rig.settings.value("tz"), "-");
    EXPECT_EQ(rig.settings.value("tz1"), "-");

    rig.tick();
    EXPECT_EQ(rig.form.openEntry.text(), "");
    EXPECT_EQ(rig.form.logLines.size(), 1u);
}

// A link that comes back at once: its entry closes before the meter's next sample, and
// must not log the traffic of the entry before it.
TEST_F(Tracker, an_entry_closed_before_the_meters_sample_logs_no_traffic) {
    rig.interfaces.rows = {{"ppp0", 0, 1000, 0}};
    rig.interfaces.rows[0].dialLink = true;
    ASSERT_TRUE(rig.tracker.meter.start());
    rig.clock.advance(1);
    rig.goOnline();
    // The first sample after the opening only sets the base, so one of the two mebibytes counts.
    // The estimate takes 1,149.96 bytes to the KByte: 1,048,576 / 1,149.96 gives 911.84.
    for (int i = 0; i < 2; ++i) {
        rig.interfaces.rows[0].inOctets += 1024 * 1024;
        rig.tracker.sampleTraffic();
        rig.second();
    }
    rig.goOffline();
    rig.tick();
    // This second entry opens and closes with no traffic sample in between, so whatever text the
    // meter last produced still belongs to the first entry.
    rig.goOnline();
    rig.clock.advance(1);
    rig.goOffline();
    ASSERT_EQ(rig.form.logLines.size(), 2u);
    EXPECT_TRUE(rig.form.logLines.at(0).ends_with(" 911.84 KByte")) << rig.form.logLines.at(0);
    EXPECT_TRUE(rig.form.logLines.at(1).ends_with(" 0.00 KByte")) << rig.form.logLines.at(1);
}

// No dial-up connection is set here: the proxy alone must open an entry and block closing, just as
// a link does.
TEST_F(Tracker, a_proxy_counts_as_online) {
    rig.connection.proxy = true;
    rig.tick();
    EXPECT_EQ(rig.form.connectionState.text(), "Proxyserver");
    EXPECT_EQ(rig.state.entryOpen, 1);
    EXPECT_FALSE(rig.tracker.mayClose());
    EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{"Treenen Sie zuerst die Verbindung"});
}

// An entry that has just opened, such as "16.12.2026   10:00:01", has 21 characters, and a
// completed one is much longer. With 22 the text lies just past the first length, and an offline
// tick must leave both it and the open mark alone.
TEST_F(Tracker, twenty_two_characters_are_neither_cleared_nor_closed) {
    rig.state.entryOpen = true;
    rig.state.openEntry = std::string(22, 'x');
    rig.tick();
    EXPECT_EQ(rig.form.openEntry.text(), std::string(22, 'x'));
    EXPECT_EQ(rig.form.logLines.size(), 0u);
    EXPECT_EQ(rig.state.entryOpen, 1);
}

TEST_F(Tracker, refuses_to_close_the_window_while_online) {
    EXPECT_TRUE(rig.tracker.mayClose());
    rig.goOnline();
    EXPECT_FALSE(rig.tracker.mayClose());
    EXPECT_EQ(rig.ui.boxes.back().kind, "information");
    EXPECT_EQ(rig.ui.boxes.back().text, "Treenen Sie zuerst die Verbindung");
    rig.goOffline();
    // The closed entry is now in the list, so mayClose asks about saving it. The answer has to be
    // queued before the call, because the fake takes it while the call runs.
    rig.ui.choices.push_back(UserInterface::Answer::No);  // not to save the entry in the list
    EXPECT_TRUE(rig.tracker.mayClose());
}

TEST_F(Tracker, a_link_list_that_cannot_be_read_ends_the_tick_at_the_connection_state) {
    rig.connection.failing = true;
    // Three seconds pass before the failing tick, so a time of day still at 10:00:00 shows that
    // the tick stopped before updating it.
    rig.clock.advance(3);
    EXPECT_THROW(rig.tracker.tick(), ERasError);
    EXPECT_EQ(rig.form.timeOfDay.text(), "10:00:00")
        << "the stages after the connection state did not run";
    rig.connection.failing = false;
    rig.tick();
    EXPECT_EQ(rig.form.timeOfDay.text(), "10:00:03");
}

// ---- the online clock ----

TEST_F(Tracker, start_delay_counts_down_before_the_clock_runs) {
    rig.goOnline();
    // The delay starts at 30 and loses one per step: 29 after this call, 0 after the 30th. That
    // step also takes the clock's first reading, so the 31st is the first to show a second.
    rig.tracker.everySecond();
    EXPECT_EQ(rig.form.startDelay.text(), "29");
    for (int i = 2; i <= 30; ++i) {
        rig.clock.advance(1);
        rig.tracker.everySecond();
    }
    EXPECT_EQ(rig.form.startDelay.text(), "0");
    EXPECT_EQ(rig.form.onlineTime.text(), "00:00:00") << "first reading taken in the 30th step";
    rig.clock.advance(1);
    rig.tracker.everySecond();
    EXPECT_EQ(rig.form.onlineTime.text(), "00:00:01");
}

TEST_F(Tracker, start_delay_is_read_as_the_delay_box_checks_it) {
    rig.form.startDelay.setText("$3");  // hexadecimal, as the delay box accepts it
    rig.goOnline();
    rig.tracker.everySecond();
    EXPECT_EQ(rig.form.startDelay.text(), "2");
    // While some delay is left, the online clock must not take its first reading.
    EXPECT_EQ(rig.state.clockStarted, 0);
}

TEST_F(Tracker, clock_carries_across_midnight_and_the_year_end) {
    rig.clock.set("31.12.2026", "23:59:00");
    rig.form.startDelay.setText("0");
    rig.goOnline();
    // Takes the clock's first reading at 23:59:00, so the 3600 seconds that follow count in full.
    rig.tracker.everySecond();
    for (int i = 0; i < 3600; ++i)
        rig.second();
    EXPECT_EQ(rig.form.date.text(), "01.01.2027");
    EXPECT_EQ(rig.form.onlineTime.text(), "01:00:00");
    rig.goOffline();
    // Exactly one hour has no begun minute to round up, so the length stays 01:00. The entry keeps
    // the date of its start, although it ends in the next year.
    EXPECT_EQ(rig.form.logLines.at(0), "31.12.2026   23:59:00   00:59:00   01:00 0.00 KByte");
}

TEST_F(Tracker, clock_steps_that_come_late_or_at_the_hour_carry_once) {
    rig.form.startDelay.setText("0");
    rig.goOnline();
    rig.tracker.everySecond();
    // The clock fields are set directly to reach a carry without waiting. Two seconds on top of 59
    // make 61, which becomes one minute and no seconds.
    rig.state.clockSeconds = 59;
    rig.clock.advance(2);
    rig.tracker.everySecond();
    EXPECT_EQ(rig.form.onlineTime.text(), "00:01:00") << "seconds beyond the 60th are dropped";

    rig.state.clockHours = 0;
    rig.state.clockMinutes = 59;
    rig.state.clockSeconds = 59;
    rig.clock.advance(1);
    rig.tracker.everySecond();
    EXPECT_EQ(rig.form.onlineTime.text(), "01:00:00");

    // Hours are not wrapped at 100; the text grows to three digits instead.
    rig.state.clockHours = 99;
    rig.state.clockMinutes = 59;
    rig.state.clockSeconds = 59;
    rig.clock.advance(1);
    rig.tracker.everySecond();
    EXPECT_EQ(rig.form.onlineTime.text(), "100:00:00");
}

// ---- the delay box and the main window's settings ----

TEST_F(Tracker, delay_box_repairs_invalid_input) {
    // An invalid text is replaced by the stored count if automatic loading is on, and otherwise by
    // 30. The last case stores a count that is itself no number, so it falls back to 30 as well,
    // without a second message.
    struct Case {
        const char* typed;
        bool autoLoad;
        const char* storedCount;
        const char* shown;
        const char* message;
    };
    const Case cases[] = {
        {"a", false, "", "30", "Es können nur Zahlen eingegeben werden"},
        {"", false, "", "30", "Es können nur Zahlen eingegeben werden"},
        {"-5", false, "", "30", "Es können nur positive Zahlen eingegeben werden"},
        {"a", true, "45", "45", "Es können nur Zahlen eingegeben werden"},
        {"-5", true, "45", "45", "Es können nur positive Zahlen eingegeben werden"},
        {"a", true, "zz", "30", "Es können nur Zahlen eingegeben werden"},
    };
    for (const auto& c : cases) {
        Rig r;
        // The automatic boxes are disabled while the log has no name, so a name and a tick come
        // before ticking one.
        r.form.logFileName.setText("log.txt");
        r.tick();
        // Stored after the tick, so that the start-up load does not pick it up and only the repair
        // reads it.
        r.settings.values["count"] = c.storedCount;
        r.form.autoLoad.setChecked(c.autoLoad);
        // 12 is valid and differs from 30 and 45, so the value shown afterwards must come from the
        // repair. It also makes the empty text a real change of the box.
        r.form.startDelay.setText("12");
        r.form.startDelay.setText(c.typed);
        EXPECT_EQ(r.form.startDelay.text(), c.shown) << c.typed;
        EXPECT_EQ(r.ui.texts(), std::vector<std::string>{c.message}) << c.typed;
        EXPECT_EQ(r.ui.boxes.back().kind, "message") << "a plain box, without an icon";
    }
}

TEST_F(Tracker, fresh_user_writes_nothing_until_a_setting_changes) {
    for (int i = 0; i < 3; ++i)
        rig.second();
    EXPECT_EQ(rig.settings.accesses, 0);
    rig.form.logFileName.setText("log.txt");
    rig.tick();
    // Changing one setting writes the whole group of five, in this order.
    EXPECT_EQ(rig.settings.writes, (std::vector<std::string>{"count", "datei-name", "a-speichern",
                                                             "a-laden", "minimieren"}));
    EXPECT_EQ(rig.settings.value("count"), "30");
    EXPECT_EQ(rig.settings.value("datei-name"), "log.txt");
    EXPECT_EQ(rig.settings.value("a-laden"), "0");
}

TEST_F(Tracker, settings_changed_while_online_are_written_after_the_connection) {
    rig.goOnline();
    rig.form.logFileName.setText("neu.txt");
    // This tick sees the new name but must hold it back while the link is up; the tick inside
    // goOffline then stores it.
    rig.tick();
    EXPECT_EQ(rig.settings.value("datei-name"), "");
    rig.goOffline();
    EXPECT_EQ(rig.settings.value("datei-name"), "neu.txt");
}

TEST_F(Tracker, automatic_loading_applies_the_stored_settings) {
    // The log named in the settings is a relative path and gets created when missing, so the test
    // works in a directory of its own. It is declared before the Rig and therefore outlives it.
    TempDir dir{TempDir::asWorkingDirectory};
    Rig r;
    r.settings.values = {
        {"a-laden", "1"}, {"a-speichern", "0"}, {"count", "12"}, {"datei-name", "x.y"}};
    r.tick();
    EXPECT_TRUE(r.form.autoLoad.checked());
    EXPECT_FALSE(r.form.autoSave.checked());
    EXPECT_EQ(r.form.startDelay.text(), "12");
    EXPECT_EQ(r.form.logFileName.text(), "x.y");
    EXPECT_EQ(r.state.logFileName, "x.y");
    // The key is the first character of the log's name.
    EXPECT_EQ(r.state.scrambleKey, 'x');
}

TEST_F(Tracker, starts_minimized_at_the_second_tick) {
    TempDir dir{TempDir::asWorkingDirectory};
    Rig r;
    int hidden = 0;
    r.tracker.hideToTray = [&] { ++hidden; };
    r.settings.values = {
        {"a-laden", "1"}, {"minimieren", "1"}, {"datei-name", "x.y"}, {"count", "30"}};
    // The log does not exist yet, so this tick creates it and the load finishes in the next one.
    // The window may hide only then, and just once.
    r.tick();
    EXPECT_EQ(hidden, 0);
    r.tick();
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(r.form.startMinimized.checked());
    r.tick();
    EXPECT_EQ(hidden, 1) << "the first tick created the missing log, the second loaded it";
}

TEST_F(Tracker, empty_file_name_disables_and_unticks_the_automatic_boxes) {
    rig.form.logFileName.setText("a");
    rig.tick();
    // The name and the tick above have enabled this box. It is ticked so that clearing the name
    // has something to untick.
    rig.form.autoSave.setChecked(true);
    rig.tick();
    EXPECT_TRUE(rig.form.autoSave.enabled());
    EXPECT_FALSE(rig.form.startMinimized.enabled())
        << "minimizing at start needs automatic loading";
    rig.form.logFileName.setText("");
    rig.tick();
    EXPECT_FALSE(rig.form.autoSave.checked());
    EXPECT_FALSE(rig.form.autoSave.enabled());
    EXPECT_FALSE(rig.form.autoLoad.checked());
    EXPECT_FALSE(rig.form.startMinimized.enabled());
    EXPECT_EQ(rig.state.scrambleKey, 'a') << "the key keeps its last value";
}

// ---- the journal ----

TEST_F(Tracker, journal_of_a_killed_run_reaches_the_log_at_the_next_offline_start) {
    {
        // This Rig plays the killed run: it goes online and never offline, so its entry stays in
        // the journal.
        Rig before;
        before.clock.set("16.12.2026", "09:00:00");
        before.form.startDelay.setText("0");
        before.goOnline();
        before.state.trafficText = "3.52 MByte";
        before.tracker.everySecond();
        for (int i = 0; i < 37 * 60 + 12; ++i)
            before.second();
        // Stored settings are all that survives a killed program, so nothing else is handed over.
        // The 2,232 seconds of the loop end at 09:37:12, and 37 minutes 12 seconds round up to
        // 00:38.
        rig.settings.values = before.settings.values;  // the program dies here
    }
    EXPECT_EQ(rig.settings.value("tz"), "16.12.2026   09:00:00   09:37:12   00:38");

    rig.tick();
    ASSERT_EQ(rig.form.logLines.size(), 1u);
    // The end time comes from the journal and not from the clock of the new run, which already
    // stands at 10:00:00.
    EXPECT_EQ(rig.form.logLines.at(0), "16.12.2026   09:00:00   09:37:12   00:38 3.52 MByte");
    EXPECT_EQ(rig.form.logRows.size(), 1u);
    EXPECT_EQ(rig.settings.value("tz"), "-");
    EXPECT_EQ(rig.settings.value("tz1"), "-");
    rig.tick();
    EXPECT_EQ(rig.form.logLines.size(), 1u);
}

// The program restarted while the link stayed up: the killed run's part is logged
// first, and the link's new entry, no new dial-in, counts from its first second.
TEST(TrackerRestart, journal_of_a_killed_run_is_logged_before_the_link_that_stayed_up_opens) {
    Rig r;
    r.settings.values = {
        {"count", "30"}, {"tz", "16.12.2026   09:00:00   09:37:12   00:38"}, {"tz1", "3.52 MByte"}};
    r.clock.set("16.12.2026", "09:37:14");
    // This is the Rig's first tick, so it meets the old journal and the open link together. It
    // must log the old entry before the new one overwrites the journal.
    r.goOnline();
    ASSERT_EQ(r.form.logLines.items(),
              std::vector<std::string>{"16.12.2026   09:00:00   09:37:12   00:38 3.52 MByte"});
    EXPECT_EQ(r.settings.value("tz"), "16.12.2026   09:37:14   09:37:14   00:00");
    // A link that was already up is no new dial-in, so the delay is skipped in spite of the stored
    // 30.
    EXPECT_EQ(r.form.startDelay.text(), "0");
    r.tracker.everySecond();
    r.second();
    EXPECT_EQ(r.form.onlineTime.text(), "00:00:01");
    r.second();
    // Set directly rather than through goOffline, so that the drop is noticed by the tick of the
    // following second, at 09:37:17.
    r.connection.dialConnections = 0;
    r.second();
    ASSERT_EQ(r.form.logLines.size(), 2u);
    // The first 40 characters run from the date to the length and leave out the traffic.
    EXPECT_EQ(r.form.logLines.at(1).substr(0, 40), "16.12.2026   09:37:14   09:37:17   00:01");
    // The next connection is a new dial-in again: its delay counts.
    r.second();
    r.goOnline();
    EXPECT_EQ(r.form.startDelay.text(), "30");
}

TEST_F(Tracker, journal_write_does_not_move_the_clock) {
    rig.form.startDelay.setText("0");
    rig.goOnline();
    // Five minutes and one second are journaled as 00:06. If that rounding changed the clock
    // itself, repeated journal writes would keep adding minutes.
    rig.state.clockMinutes = 5;
    rig.state.clockSeconds = 1;
    rig.tick();
    EXPECT_EQ(rig.settings.value("tz").substr(rig.settings.value("tz").size() - 5), "00:06");
    EXPECT_EQ(rig.state.clockMinutes, 5);
}

}  // namespace
}  // namespace minzaro::test

namespace minzaro::test {
namespace {

// At rest the program sleeps until the next local midnight, which on the days the clock
// goes forward or back is not 86,400 seconds after the last one.
TEST_F(Tracker, the_rest_lasts_until_the_next_local_midnight_also_on_a_day_of_clock_change) {
    // Held in an optional so that the variable can be put back before the last tzset; at the end
    // of the scope that would come too late.
    std::optional<ScopedEnv> zone(std::in_place, "TZ", "Europe/Berlin");
    ::tzset();
    // From 00:30 an ordinary day has 23.5 hours left, or 84,600 seconds; the change takes off or
    // adds 3,600. At midnight itself the wait is a full day, not zero. The 12:00 row in October
    // lies after the change and is ordinary again.
    const struct {
        const char* date;
        const char* time;
        std::int64_t seconds;
    } rows[] = {
        {"18.12.2026", "23:59:58", 2},     {"18.12.2026", "00:00:00", 86400},
        {"29.03.2026", "00:30:00", 81000},  // 02:00 becomes 03:00
        {"28.03.2026", "12:00:00", 43200},  // the night before it is an ordinary one
        {"25.10.2026", "00:30:00", 88200},  // 03:00 becomes 02:00
        {"25.10.2026", "12:00:00", 43200},
    };
    for (const auto& row : rows) {
        rig.clock.set(row.date, row.time);
        EXPECT_EQ(rig.tracker.untilNeededTick().count(), row.seconds)
            << row.date << " " << row.time;
    }
    // The C library keeps the zone it read last until it is asked again.
    zone.reset();
    ::tzset();
}

// On the real event loop: a box that a tick shows runs a nested event loop, and the
// timers go on under it while the user has not answered.
TEST(TrackerUnderABox, a_connection_while_the_missing_log_message_is_open_reaches_the_log) {
    TempDir dir{TempDir::asWorkingDirectory};
    LinuxClock clock;
    LiveProgram p(clock);
    // The named log does not exist in the fresh directory, so the start-up load shows its message.
    // Automatic saving lets the entry reach the file while that box is open.
    p.settings.values = {
        {"a-laden", "1"}, {"a-speichern", "1"}, {"datei-name", "monat.log"}, {"count", "0"}};
    p.state.trafficText = "12.50 KByte";
    p.start();
    unsigned ticksAtBox = 0;
    unsigned ticksUnderBox = 0;
    UserScript user;
    user.then([] { return openBoxes().size() == 1; },
              [&] {
                  // The count taken here lets the later step tell how many ticks began under the
                  // box. At least two are needed, one to open the entry and one to close it.
                  ticksAtBox = p.tracker.ticksStarted();
                  p.setDialConnections(1);
              })
        .then([&] { return p.state.entryOpen && p.form.connectionState.text() == "Online"; },
              [&] { p.setDialConnections(0); })
        .then([&] { return p.form.logLines.size() == 1; },
              [&] {
                  ticksUnderBox = p.tracker.ticksStarted() - ticksAtBox;
                  // The box is answered only after the entry is in the log, so opening and closing
                  // both happened beneath it.
                  answerTopBox();
              })
        .then([&] { return p.state.settingsLoad == SettingsLoadState::Done; });
    ASSERT_TRUE(user.run(std::chrono::seconds(10)));

    ASSERT_EQ(p.ui.texts.size(), 1u) << "the ticks under the box do not show it again";
    EXPECT_NE(p.ui.texts[0].find("monat.log"), std::string::npos) << p.ui.texts[0];
    EXPECT_GE(ticksUnderBox, 2u);
    ASSERT_EQ(p.form.logLines.size(), 1u) << "saved under the box, then loaded from the file";
    EXPECT_EQ(p.form.logRows.size(), 1u);
    EXPECT_EQ(p.settings.value("tz"), "-");
}

// The stored delay is not a number, so its box opens inside the first-tick load, before
// the log's name is loaded. The ticks under that box must not store the half-loaded
// boxes and name as the user's settings.
TEST(TrackerUnderABox, a_box_inside_the_first_load_keeps_the_stored_settings) {
    TempDir dir{TempDir::asWorkingDirectory};
    LinuxClock clock;
    LiveProgram p(clock);
    // An empty log already exists, so no message about a missing one can appear and the only box
    // is the one about the delay.
    std::ofstream("monat.log").flush();
    p.settings.values = {{"a-laden", "1"}, {"a-speichern", "1"}, {"datei-name", "monat.log"}};
    p.start();
    unsigned ticksAtBox = 0;
    UserScript user;
    user.then([] { return openBoxes().size() == 1; },
              [&] { ticksAtBox = p.tracker.ticksStarted(); })
        .then([&] { return p.tracker.ticksStarted() - ticksAtBox >= 3; }, answerTopBox)
        .then([&] { return p.state.settingsLoad == SettingsLoadState::Done; });
    ASSERT_TRUE(user.run(std::chrono::seconds(10)));

    // Had a tick under the box stored the form as it stood, the values not yet loaded would have
    // replaced these.
    EXPECT_EQ(p.settings.value("a-laden"), "1");
    EXPECT_EQ(p.settings.value("a-speichern"), "1");
    EXPECT_EQ(p.settings.value("datei-name"), "monat.log");
    EXPECT_EQ(p.form.logFileName.text(), "monat.log");
    EXPECT_TRUE(p.form.autoLoad.checked());
}

// A box inside the completion of an entry: the entry is in the memo but still in the
// journal. The ticks under the box must not restore that journal as a second entry.
TEST(TrackerUnderABox, a_box_inside_the_completion_logs_the_entry_once) {
    TempDir dir{TempDir::asWorkingDirectory};
    LinuxClock clock;
    LiveProgram p(clock);
    std::ofstream("monat.log").flush();
    // The delay is valid at first, so the start-up load finishes without a box and the box comes
    // from the reload alone.
    p.settings.values = {{"a-laden", "1"}, {"datei-name", "monat.log"}, {"count", "5"}};
    p.state.trafficText = "12.50 KByte";
    p.start();
    unsigned ticksAtBox = 0;
    UserScript user;
    user.then([&] { return p.state.settingsLoad == SettingsLoadState::Done; },
              [&] { p.setDialConnections(1); })
        .then([&] { return p.settings.value("tz").size() > 22; },
              [&] {
                  // The stored delay goes bad: the reload after the close shows a box.
                  p.settings.values["count"] = "abc";
                  p.setDialConnections(0);
              })
        .then([] { return openBoxes().size() == 1; },
              [&] { ticksAtBox = p.tracker.ticksStarted(); })
        .then([&] { return p.tracker.ticksStarted() >= ticksAtBox + 3; }, answerTopBox)
        .then([&] { return openBoxes().empty() && p.settings.value("tz") == "-"; });
    ASSERT_TRUE(user.run(std::chrono::seconds(10)));
    // Gives late ticks time to run, with one more requested in between, so that a wrongly restored
    // journal would show up as a second line.
    runEventLoopFor(std::chrono::milliseconds(100));
    p.timers.requestTick();
    runEventLoopFor(std::chrono::milliseconds(100));

    EXPECT_EQ(p.ui.texts, std::vector<std::string>{"Es können nur Zahlen eingegeben werden"});
    EXPECT_EQ(p.form.logLines.size(), 1u);
    EXPECT_EQ(p.form.logRows.size(), 1u);
}

}  // namespace
}  // namespace minzaro::test
