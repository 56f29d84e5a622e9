/*
 * Checks how LimitWatch adds up the connection log and the running connection, compares the sums
 * with the time and traffic limits, and answers with status text, sound, hang-up and message box.
 * Data goes in through the form's log lines, the tracker state and the limits; a direct call of
 * check() plays one second of the program, so a test changes the data first and then calls it. The
 * hold tests follow what comes after the alarm, when further connections come up over the limit.
 * The last two tests run the live program on the event loop, steered by a scripted user.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "fakes/FakeHangUpSound.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "fakes/LimitWatchRig.h"
#include "fakes/Rig.h"
#include "limits/LimitWatch.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"
#include "platform/linux/desktop/LinuxClock.h"
#include "ui/LiveProgram.h"

namespace minzaro::test {

namespace {

// The date and times are the same in each line and span one hour whatever the duration says. A
// total of 72 minutes for "01:12" therefore shows that the duration column is summed, not the
// difference of the times.
std::string entry(const char* duration, const char* traffic) {
    return std::string("17.12.2026   09:00:00   10:00:00   ") + duration + " " + traffic;
}

// The wall clock's seconds, each counted as a minute from where it started.
class FastClock : public Clock {
public:
    std::string dateText() override { return LinuxClock::dateTextOf(now()); }
    std::string timeText() override { return LinuxClock::timeTextOf(now()); }

private:
    // Five real seconds after construction this gives start_ + 300, five minutes on. std::time
    // moves in whole seconds, so the reading jumps by full minutes and its seconds never change.
    [[nodiscard]] std::time_t now() const { return start_ + 60 * (std::time(nullptr) - start_); }
    std::time_t start_ = std::time(nullptr);
};

}  // namespace

// Each test gets a fresh form, state and rig, so no fired alarm carries over from one test to the
// next.
class LimitWatchAlarms : public ::testing::Test {
protected:
    // A limit is judged once it is switched on and its state is Valid. No dialog load runs in
    // these tests, so the helper sets both by hand. The value is in hours, the totals are in
    // minutes.
    void timeLimit(std::int32_t hours) {
        rig.watch.limits().time.on = true;
        rig.time.limit().value = hours;
        rig.time.limit().state = LimitState::Valid;
    }
    // The value is in MByte while the totals are in KByte, so a limit of 1 is reached at 1024.
    void trafficLimit(std::int32_t mbyte) {
        rig.watch.limits().traffic.on = true;
        rig.traffic.limit().value = mbyte;
        rig.traffic.limit().state = LimitState::Valid;
    }

    // The rig is built on this form and state, so they have to be declared before it: members are
    // constructed in this order and destroyed in reverse.
    MainWindowFields form;
    TrackerState state;
    LimitWatchRig rig{form, state};
};

// Larger units are scaled to KByte, so 3.52 MByte gives 3604.48. Letter case matters: "2.5 Kbyte"
// counts, "2.5 kbyte" adds no traffic, though its 30 minutes still count. A duration without
// minutes is read as hours, "02" giving 120, and a line lacking the columns adds zero instead of
// failing.
TEST_F(LimitWatchAlarms, sums_the_log_lines_as_the_totals_write_them) {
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
        form.logLines.assign({c.line});
        // EXPECT_NEAR takes doubles, hence the casts from long double; the tolerance absorbs the
        // rounding of values such as 3.52 * 1024.
        EXPECT_NEAR(static_cast<double>(rig.watch.trafficTotal()), static_cast<double>(c.kbyte),
                    1e-9);
        EXPECT_EQ(rig.watch.minutesTotal(), c.minutes);
    }
}

// A read follows each kind of change, assign, add and clear. A sum kept from the read before would
// show up here as a wrong total.
TEST_F(LimitWatchAlarms, the_totals_follow_every_change_of_the_log) {
    form.logLines.assign({entry("01:00", "1.00 MByte")});
    EXPECT_EQ(rig.watch.minutesTotal(), 60);
    form.logLines.add(entry("00:30", "1.00 MByte"));
    EXPECT_EQ(rig.watch.minutesTotal(), 90);
    EXPECT_NEAR(static_cast<double>(rig.watch.trafficTotal()), 2048.0, 1e-9);
    form.logLines.clear();
    EXPECT_EQ(rig.watch.minutesTotal(), 0);
    EXPECT_EQ(rig.watch.trafficTotal(), 0);
}

// 10 hours are 600 minutes, so the alarm is due at 595. The log's 09:54 makes 594, one minute
// short.
TEST_F(LimitWatchAlarms, time_alarm_comes_five_minutes_before_the_limit) {
    timeLimit(10);
    form.logLines.assign({entry("09:54", "0 KByte")});
    state.entryOpen = true;
    rig.watch.check();
    EXPECT_TRUE(rig.ui.boxes.empty());
    EXPECT_EQ(form.statusBar.panel(0), "Zeitfunktion ist An");

    // The open entry's minute is added to the log: 594 + 1 = 595 reaches the threshold exactly,
    // which is enough.
    state.clockMinutes = 1;
    rig.watch.check();
    EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{"Deine Zeit ist abgelaufen."});
    EXPECT_EQ(rig.sound.played, std::vector<std::string>{"alarm.wav"});
    EXPECT_EQ(rig.time.limit().alarmFired, 1);
}

// Traffic has no early warning as time does: 1023.99 KByte stays quiet, and exactly 1024 KByte,
// the limit itself, raises the alarm.
TEST_F(LimitWatchAlarms, traffic_alarm_fires_when_the_limit_is_reached) {
    trafficLimit(1);
    form.logLines.assign({entry("00:10", "1023.99 KByte")});
    rig.watch.check();
    EXPECT_TRUE(rig.ui.boxes.empty());
    EXPECT_EQ(form.statusBar.panel(1), "Traffic-Funktion ist An");

    form.logLines.assign({entry("00:10", "1.00 MByte")});
    rig.watch.check();
    EXPECT_EQ(rig.ui.texts(), std::vector<std::string>{"Deine Traffic ist erreicht."});
}

// The running values, 2048 KByte and 120 minutes, are well over 1024 KByte and the 55 minute
// threshold. Counting them for a closed entry would count that connection twice, once here and
// once from its log line.
TEST_F(LimitWatchAlarms, the_running_values_count_only_while_an_entry_is_open) {
    trafficLimit(1);
    timeLimit(1);
    state.trafficTotal = 2048;
    state.clockHours = 2;
    state.entryOpen = false;  // closed: its values are in the log already
    rig.watch.check();
    EXPECT_TRUE(rig.ui.boxes.empty());

    // One check can raise both alarms; the traffic message comes before the time message.
    state.entryOpen = true;
    rig.watch.check();
    EXPECT_EQ(rig.ui.texts(), (std::vector<std::string>{"Deine Traffic ist erreicht.",
                                                        "Deine Zeit ist abgelaufen."}));
}

TEST_F(LimitWatchAlarms, each_alarm_fires_once_until_its_dialog_is_confirmed) {
    trafficLimit(1);
    form.logLines.assign({entry("00:10", "5.00 MByte")});
    rig.watch.check();
    rig.watch.check();
    form.logLines.clear();  // a new log does not re-arm it
    rig.watch.check();
    EXPECT_EQ(rig.ui.boxes.size(), 1u);

    form.logLines.assign({entry("00:10", "5.00 MByte")});
    // Confirming the dialog re-arms the alarm. The log is over the new limit as well, 5120 KByte
    // against 2048, so the next check fires at once.
    rig.traffic.limitBox.setText("2");
    rig.traffic.okClicked();
    rig.watch.check();
    EXPECT_EQ(rig.ui.boxes.size(), 2u);
}

// With billing day 15, the 14.12. belongs to the period from 15.11. to 14.12. That one holds the
// last two lines, 120 minutes and 1024 + 2048 = 3072 KByte. A day later a new period starts and
// none of the three lines is in it.
TEST_F(LimitWatchAlarms, with_a_billing_day_only_the_periods_lines_count) {
    form.logLines.assign({
        "14.11.2026   09:00:00   10:00:00   01:00 9.00 MByte",  // the period before
        "15.11.2026   09:00:00   10:00:00   01:00 1.00 MByte",
        "14.12.2026   23:30:00   00:30:00   01:00 2.00 MByte",  // counts where it started
    });
    state.dateText = "15.12.2026";
    EXPECT_EQ(rig.watch.minutesTotal(), 180);  // off: the whole log
    state.billingDay = 15;
    EXPECT_EQ(rig.watch.minutesTotal(), 0);
    EXPECT_EQ(rig.watch.trafficTotal(), 0);
    state.dateText = "14.12.2026";
    EXPECT_EQ(rig.watch.minutesTotal(), 120);
    EXPECT_NEAR(static_cast<double>(rig.watch.trafficTotal()), 3072.0, 1e-9);

    // The connection in progress counts in the period it started in.
    state.entryOpen = true;
    // The same ten minutes count or not depending on the date in openEntry alone: begun on the
    // 14th they belong to the closed period, begun on the 15th to the current one.
    state.clockMinutes = 10;
    state.openEntry = "14.12.2026   23:55:00";
    state.dateText = "15.12.2026";
    EXPECT_EQ(rig.watch.minutesTotal(), 0);
    state.openEntry = "15.12.2026   00:05:00";
    EXPECT_EQ(rig.watch.minutesTotal(), 10);
}

// 2 MByte and 60 minutes are over both limits, so the first check raises two boxes and the second
// adds none.
TEST_F(LimitWatchAlarms, a_new_billing_period_rearms_both_alarms) {
    trafficLimit(1);
    timeLimit(1);
    state.billingDay = 15;
    state.dateText = "14.12.2026";
    form.logLines.assign({"14.12.2026   09:00:00   10:00:00   01:00 2.00 MByte"});
    rig.watch.check();
    EXPECT_EQ(rig.ui.boxes.size(), 2U);
    rig.watch.check();
    EXPECT_EQ(rig.ui.boxes.size(), 2U);

    state.dateText = "15.12.2026";  // midnight: the new period has used nothing
    // This check notices the change of period and clears both fired flags, with no dialog
    // confirmed. The line added next can therefore raise both alarms a second time, making four
    // boxes.
    rig.watch.check();
    EXPECT_EQ(rig.traffic.limit().alarmFired, 0);
    EXPECT_EQ(rig.time.limit().alarmFired, 0);
    form.logLines.add("15.12.2026   09:00:00   10:00:00   01:00 2.00 MByte");
    rig.watch.check();
    EXPECT_EQ(rig.ui.boxes.size(), 4U);
}

TEST_F(LimitWatchAlarms, says_the_connection_was_cut_only_when_the_hang_up_confirmed_it) {
    const struct {
        bool hangUpOn;
        bool online;
        bool succeeds;
        int calls;
        const char* text;
    } cases[] = {
        {false, true, true, 0, "Deine Zeit ist abgelaufen."},
        {true, false, true, 0, "Deine Zeit ist abgelaufen."},  // nothing to end
        {true, true, true, 1, "Deine Zeit ist abgelaufen und die Verbindung wurde getrennt."},
        {true, true, false, 1,
         "Deine Zeit ist abgelaufen. Die Verbindung konnte nicht getrennt werden."},
    };
    // Each case builds its own watch, hang-up and boxes, so the alarm has not fired yet and the
    // counts start at zero.
    for (const auto& c : cases) {
        FakeUserInterface boxes;
        FakeHangUp cut;
        cut.succeeds = c.succeeds;
        FakeSound alarm;
        LimitWatch w{form, rig.figures, state, cut, alarm, boxes};
        w.limits().hangUp = c.hangUpOn;
        w.limits().time.state = LimitState::Valid;
        // The threshold is 0 * 60 - 5 = -5 minutes, so a total of 0 is already past it and no log
        // lines are needed.
        w.limits().time.on = true;  // a limit of 0 hours: the threshold is below zero
        // An open entry stands for a connection that is up. Without one the hang-up is not called
        // and the message says nothing about cutting.
        state.entryOpen = c.online ? 1 : 0;
        state.openEntry = "17.12.2026   09:00:00";
        w.check();
        EXPECT_EQ(cut.calls, c.calls);
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.text});
    }
}

// The hang-up answers later (NetworkManager over the bus, pppd taking its link down):
// the message waits for the answer, checks go on meanwhile, and it says what came.
TEST_F(LimitWatchAlarms, the_message_waits_for_the_hang_ups_answer) {
    const struct {
        const char* name;
        std::optional<bool> answer;  // none: the answer never comes
        const char* text;
    } cases[] = {
        {"ended", true, "Deine Traffic ist erreicht und die Verbindung wurde getrennt."},
        {"refused", false,
         "Deine Traffic ist erreicht. Die Verbindung konnte nicht getrennt werden."},
        {"silent", std::nullopt,
         "Deine Traffic ist erreicht. Die Verbindung konnte nicht getrennt werden."},
    };
    // The watch under test is a new one per case. The rig's own watch never runs a check here, so
    // the limits handed over below come with the fired flag still clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUserInterface boxes;
        FakeHangUp cut;
        cut.answerLater = true;
        LimitWatch w{form, rig.figures, state, cut, rig.sound, boxes};
        // A short wait keeps the silent case quick, which has to sleep until it has run out.
        w.answerWait = std::chrono::milliseconds(300);
        trafficLimit(1);
        rig.time.limits().hangUp = 1;
        w.limits() = rig.watch.limits();
        form.logLines.assign({entry("00:10", "2.00 MByte")});
        state.entryOpen = true;
        state.openEntry = "17.12.2026   09:00:00";
        w.check();
        // The second check finds the hang-up still unanswered. It may neither ask again nor show
        // the message yet.
        w.check();
        EXPECT_TRUE(boxes.boxes.empty()) << "the message did not wait for the answer";
        EXPECT_EQ(cut.calls, 1);
        if (c.answer) {
            cut.answer(*c.answer);
        } else {
            // No answer within answerWait is reported like a refusal, since nothing confirmed that
            // the connection ended.
            std::this_thread::sleep_for(w.answerWait);
        }
        w.check();
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.text});
        // In the refused and silent cases this contradicts the message already shown. It must not
        // bring a second box or another hang-up.
        cut.answer(true);  // an answer after the message changes nothing
        w.check();
        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(cut.calls, 1) << "the same connection was hung up twice";
    }
}

// A traffic limit of 1 MByte under a log of 2 MByte, hanging up on, and the watch's
// notices recorded.
struct HoldRig {
    // The log's 2048 KByte are over the 1024 allowed before any connection exists, so the first
    // check raises the alarm.
    HoldRig() {
        // The watch gets a pointer to notices, which is declared after the rig. That works in the
        // constructor body, because all members exist by then.
        rig.watch.setNotifier(&notices);
        rig.watch.limits().traffic.on = true;
        rig.traffic.limit().value = 1;
        rig.traffic.limit().state = LimitState::Valid;
        rig.time.limits().hangUp = 1;
        form.logLines.assign({entry("00:10", "2.00 MByte")});
    }
    // A connection comes up (its entry opens) and the second's check runs.
    void connect(const std::string& start) {
        // The start goes into both the clock text and the open entry, so the time in the status
        // text can be checked against it, and each connection has an entry of its own.
        state.entryOpen = true;
        state.timeText = start;
        state.openEntry = "17.12.2026   " + start;
        rig.watch.check();
    }
    // The check with the entry closed lets the watch see the gap between two connections.
    void disconnect() {
        state.entryOpen = false;
        rig.watch.check();
    }

    MainWindowFields form;
    TrackerState state;
    LimitWatchRig rig{form, state};
    FakeNotifier notices;
};

// The alarm deals with the first connection and shows the box. Later ones are ended without a box:
// the first of them brings a notice, and the status panel keeps the count.
TEST(LimitHolds, every_connection_that_comes_up_over_the_limit_is_ended_again) {
    HoldRig t;
    auto& rig = t.rig;
    auto& form = t.form;
    auto& notices = t.notices;
    auto connect = [&](const char* start) { t.connect(start); };
    auto disconnect = [&] { t.disconnect(); };
    connect("09:00:00");
    EXPECT_EQ(rig.hangUp.calls, 1);  // the alarm's hang-up, with its box
    rig.watch.check();
    disconnect();
    EXPECT_EQ(rig.hangUp.calls, 1);
    EXPECT_TRUE(notices.notes.empty());

    connect("09:05:00");
    EXPECT_EQ(rig.hangUp.calls, 2);
    rig.watch.check();  // the answer is taken at the next second
    ASSERT_EQ(notices.notes.size(), 1u);
    EXPECT_EQ(notices.notes[0].body,
              "Das Trafficlimit ist erreicht, Minzaro hat die neue Verbindung getrennt. Wer "
              "weiter online sein möchte, schaltet unter \"Abrechnung Einstellungen\" das "
              "Trennen aus.");
    disconnect();
    connect("09:07:30");
    rig.watch.check();
    EXPECT_EQ(rig.hangUp.calls, 3);
    EXPECT_EQ(notices.notes.size(), 1u) << "one notice per hold";
    // Three hang-ups were made, but the panel says 2: the one that belonged to the alarm is not
    // counted as a connection ended by the hold.
    EXPECT_EQ(form.statusBar.panel(1),
              "Trafficlimit erreicht: Verbindung um 09:07:30 getrennt (2 Mal)");
    EXPECT_EQ(rig.watch.holdText(), form.statusBar.panel(1));
    EXPECT_EQ(rig.ui.boxes.size(), 1u) << "only the alarm shows a box";
}

// The hold also ends when the limit or the hanging up is switched off, not just when the total
// falls. Nobody has to confirm a dialog for it.
TEST(LimitHolds, the_hold_ends_by_itself_when_the_total_falls_below) {
    const struct {
        const char* name;
        std::function<void(HoldRig&)> act;
    } cases[] = {
        {"raised limit", [](HoldRig& t) { t.rig.traffic.limit().value = 10; }},
        {"limit switched off", [](HoldRig& t) { t.rig.watch.limits().traffic.on = false; }},
        {"hanging up switched off", [](HoldRig& t) { t.rig.time.limits().hangUp = 0; }},
        {"new log", [](HoldRig& t) { t.form.logLines.clear(); }},
        {"new billing period",
         [](HoldRig& t) {
             // With billing day 18 the new period starts on the 18th. The log line and the
             // connection made afterwards are both dated the 17th, so neither counts and the total
             // is 0.
             t.state.billingDay = 18;
             t.state.dateText = "18.12.2026";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldRig t;
        // The first connection uses up the alarm, the second is ended by the hold. That makes two
        // hang-ups, and the number must stay there once the hold is over.
        t.connect("09:00:00");
        t.disconnect();
        t.connect("09:05:00");
        t.rig.watch.check();
        ASSERT_EQ(t.rig.hangUp.calls, 2);
        t.disconnect();
        c.act(t);
        t.rig.watch.check();
        EXPECT_EQ(t.rig.watch.holdText(), "");
        t.connect("09:10:00");
        EXPECT_EQ(t.rig.hangUp.calls, 2) << "a connection under the limit was ended";
    }
    // Over the limit again, a new hold starts with a notice of its own.
    HoldRig t;
    t.connect("09:00:00");
    t.disconnect();
    t.connect("09:05:00");
    t.rig.watch.check();
    t.disconnect();
    // The value is set directly, not through the dialog's OK, so the alarm is not re-armed. The
    // check in between has to see 2048 KByte under 10240 for the hold to end; after that the limit
    // of 1 starts a second hold, which shows as a notice and not as a box.
    t.rig.traffic.limit().value = 10;
    t.rig.watch.check();
    t.rig.traffic.limit().value = 1;
    t.connect("09:10:00");
    t.rig.watch.check();
    EXPECT_EQ(t.rig.hangUp.calls, 3);
    EXPECT_EQ(t.notices.notes.size(), 2u);
}

TEST(LimitHolds, a_connection_nothing_can_end_is_said_once) {
    HoldRig t;
    auto& rig = t.rig;
    auto& form = t.form;
    auto& notices = t.notices;
    auto connect = [&](const char* start) { t.connect(start); };
    auto disconnect = [&] { t.disconnect(); };
    // The hang-up still answers, but with a failure, so the box and later the notice use the
    // wording for a connection that could not be cut.
    rig.hangUp.succeeds = false;
    connect("09:00:00");
    EXPECT_EQ(rig.ui.texts(),
              std::vector<std::string>{
                  "Deine Traffic ist erreicht. Die Verbindung konnte nicht getrennt werden."});
    // The same connection stays open through these checks, and one attempt per connection is the
    // rule.
    for (int i = 0; i < 3; ++i)
        rig.watch.check();
    EXPECT_EQ(rig.hangUp.calls, 1) << "a link that stays is not asked again each second";
    disconnect();
    connect("09:05:00");
    rig.watch.check();
    disconnect();
    connect("09:06:00");
    rig.watch.check();
    // One attempt for each of the three connections: the alarm's and two under the hold. The
    // hold's two failures share a single notice.
    EXPECT_EQ(rig.hangUp.calls, 3);
    ASSERT_EQ(notices.notes.size(), 1u);
    EXPECT_EQ(notices.notes[0].body,
              "Das Trafficlimit ist erreicht. Die Verbindung konnte nicht getrennt werden.");
    EXPECT_EQ(form.statusBar.panel(1),
              "Trafficlimit erreicht: Verbindung konnte nicht getrennt werden");
}

TEST_F(LimitWatchAlarms, the_fired_flag_and_sound_come_before_the_message) {
    // What the user finds when the message appears: the flag set, the line cut, the alarm heard.
    struct Observing : FakeUserInterface {
        // Runs inside information(), before the text is recorded, so the expectations see the
        // state at the moment the message comes up and not after check() has returned.
        std::function<void()> look;
        void information(std::string_view text) override {
            look();
            FakeUserInterface::information(text);
        }
    } boxes;
    LimitWatch w{form, rig.figures, state, rig.hangUp, rig.sound, boxes};
    int looked = 0;
    boxes.look = [&] {
        ++looked;
        EXPECT_EQ(w.limits().traffic.alarmFired, 1);
        EXPECT_EQ(rig.hangUp.calls, 1);
        EXPECT_EQ(rig.sound.played.size(), 1u);
    };
    // A limit of 0 MByte is reached by an empty log, since 0 >= 0.
    trafficLimit(0);
    rig.time.limits().hangUp = 1;
    w.limits() = rig.watch.limits();
    state.entryOpen = true;
    state.openEntry = "17.12.2026   09:00:00";
    w.check();
    // Without this count the test would pass even if the message never came and the expectations
    // in look never ran.
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{
                                 "Deine Traffic ist erreicht und die Verbindung wurde getrennt."});
}

// 2097152 MByte are 2147483648 KByte, one more than a signed 32-bit number holds. A wrapped
// product would be negative, and 1 KByte would count as over the limit.
TEST_F(LimitWatchAlarms, a_limit_of_two_million_mbyte_does_not_wrap) {
    trafficLimit(2097152);
    form.logLines.assign({entry("00:10", "1.00 KByte")});
    rig.watch.check();
    EXPECT_TRUE(rig.ui.boxes.empty());

    // The largest limit gives 2147483647 * 1024 = 2199023254528 KByte. The log's 2048 TByte are
    // 2199023255552, just 1024 KByte more, so the comparison must stay exact at this size.
    trafficLimit(2147483647);
    form.logLines.assign({entry("00:10", "2048.00 TByte")});
    rig.watch.check();
    EXPECT_EQ(rig.ui.boxes.size(), 1u);
}

// On the real event loop: both limits reached in the same second. The traffic message
// comes first; the time alarm follows at the next second, under it, without waiting for
// the user to answer it. Each fires once.
TEST(LimitWatchUnderABox, both_alarms_in_one_second_come_without_waiting_for_the_first_box) {
    LinuxClock clock;
    LiveProgram p(clock);
    p.settings.values = {{"stunden", "1"},  {"schalter1", "1"},  {"zeit-aktiv", "1"},
                         {"stunden2", "1"}, {"schalter1a", "1"}, {"traffic-aktiv", "1"}};
    p.form.logLines.assign({entry("02:00", "3.00 MByte")});
    p.start();
    std::size_t boxesAtOnce = 0;
    UserScript user;
    // The first step waits for two boxes at once. If the second alarm waited for an answer to the
    // first box, this would never come true and the run would end at its time limit.
    user.then([] { return openBoxes().size() == 2; },
              [&] {
                  boxesAtOnce = openBoxes().size();
                  answerTopBox();
              })
        .then([] { return openBoxes().size() == 1; }, answerTopBox)
        .then([] { return openBoxes().empty(); });
    ASSERT_TRUE(user.run(std::chrono::seconds(6)));
    // Leaves time for another check with both boxes gone, where an alarm firing twice would show
    // up in the texts and sounds below.
    runEventLoopFor(std::chrono::milliseconds(1200));

    EXPECT_EQ(boxesAtOnce, 2u);
    EXPECT_EQ(p.ui.texts, (std::vector<std::string>{"Deine Traffic ist erreicht.",
                                                    "Deine Zeit ist abgelaufen."}));
    EXPECT_EQ(p.sound.played.size(), 2u);
    EXPECT_EQ(p.form.statusBar.panel(0), "Zeitfunktion ist An");
    EXPECT_EQ(p.form.statusBar.panel(1), "Traffic-Funktion ist An");
}

// The time limit's message stays open while the user stays online: the online clock
// and the traffic samples go on under it, and the entry closed afterwards holds the
// whole connection. A
// clock that runs a minute each second lets the minutes add up quickly.
TEST(LimitWatchUnderABox, the_online_clock_counts_on_while_the_time_message_is_open) {
    FastClock clock;
    LiveProgram p(clock);
    p.settings.values = {{"stunden", "1"}, {"schalter1", "1"}, {"zeit-aktiv", "1"}};
    // 54 minutes in the log are one short of the threshold of 55 for a limit of one hour, so the
    // first minute online raises the alarm.
    p.form.logLines.assign({entry("00:54", "1.00 KByte")});
    p.form.startDelay.setText("0");
    p.connection.dialConnections = 1;
    p.start();
    int minutesAtBox = 0;
    int minutesAtClose = 0;
    int samplesAtBox = 0;
    int samplesUnderBox = 0;
    UserScript user;
    // The box stays open through the next two steps. Three more minutes must be counted under it,
    // about three real seconds, before the connection is dropped; it is answered once the closed
    // entry has become the second log line.
    user.then([] { return openBoxes().size() == 1; },
              [&] {
                  minutesAtBox = p.state.clockMinutes;
                  samplesAtBox = p.interfaces.readCount;
              })
        .then([&] { return p.state.clockMinutes >= minutesAtBox + 3; },
              [&] {
                  minutesAtClose = p.state.clockMinutes;
                  samplesUnderBox = p.interfaces.readCount - samplesAtBox;
                  p.setDialConnections(0);
              })
        .then([&] { return p.form.logLines.size() == 2; }, answerTopBox)
        .then([] { return openBoxes().empty(); });
    ASSERT_TRUE(user.run(std::chrono::seconds(12)));

    EXPECT_EQ(p.ui.texts, std::vector<std::string>{"Deine Zeit ist abgelaufen."});
    EXPECT_GE(samplesUnderBox, 2);
    // Reading by blanks takes the first four columns; the traffic behind them is left unread.
    std::istringstream closed{std::string(p.form.logLines.at(1))};
    std::string date, from, to, duration;
    closed >> date >> from >> to >> duration;
    // The duration must include the minutes counted under the box. The hour can be written as "00"
    // because the script ends within 12 real seconds, far less than 60 of this clock's minutes.
    EXPECT_EQ(duration, "00:" + twoDigits(static_cast<unsigned>(minutesAtClose)))
        << p.form.logLines.at(1);
}

}  // namespace minzaro::test
