/*
 * Drives the usage warnings through check() and reads back the notes a fake notifier took and the
 * marks stored in the "warnung-stand" setting. A test sets the log lines, date, limits and
 * settings directly, then calls check(), which compares the share used with the thresholds and
 * shows a note for one newly reached. What has fired is stored with the start of the log it fired
 * for, so the tests keep or change the first line deliberately to stay in the same log or begin
 * another. The last tests cover the stored form of the marks and the notifier that falls back to a
 * second one.
 */
#include <gtest/gtest.h>

#include "fakes/FakeNotifier.h"
#include "fakes/Rig.h"
#include "usage/UsageWarnings.h"
#include "usage/WarningMarks.h"

namespace minzaro::test {

namespace {

// A log line of the given minutes on 1 December 2026, starting at the hour given.
std::string line(int minutes, int startHour = 8) {
    char text[96];
    // The end time is fixed at the 59th minute of the start hour and does not match the duration.
    // The tests rely on the duration column being what counts: 500 minutes are written as 08:20,
    // whatever the clock times say.
    std::snprintf(text, sizeof text, "01.12.2026   %02d:00:00   %02d:59:00   %02d:%02d 1.00 MByte",
                  startHour, startHour, minutes / 60, minutes % 60);
    return text;
}

// One run of the program with its own settings, log and notifier; a test that needs two runs
// builds two of these. Only the time limit is switched on here, so traffic tests must switch
// theirs on themselves.
struct WarningsRig {
    WarningsRig() {
        rig.state.dateText = "11.12.2026";  // 21 days left, today included
        rig.state.logFileName = "dez.log";
        rig.limits.time.on = true;
        rig.program.timeLimitDialog.limit().value = 10;  // 600 minutes
    }
    // Replaces the whole log with a single line. Its start stays 01.12.2026 08:00:00 for any
    // number of minutes, so repeated calls look like the same log growing or shrinking, not like a
    // new one.
    void useMinutes(int minutes) { rig.form.logLines.assign({line(minutes)}); }
    [[nodiscard]] std::vector<std::string> titles() const {
        std::vector<std::string> texts;
        for (const auto& note : notifier.notes)
            texts.push_back(note.title);
        return texts;
    }

    Rig rig;
    FakeNotifier notifier;
    // Built from the two members above, so it has to stay declared after them: members are
    // initialised in the order of their declaration.
    UsageWarnings warnings{rig.program, rig.settings, notifier};
};

}  // namespace

TEST(UsageWarnings, each_threshold_fires_once_as_the_month_goes_on) {
    struct Step {
        int minutes;
        std::vector<std::string> titlesSoFar;
    };
    const std::string at80 = "Minzaro: 80 % der Zeit verbraucht";
    const std::string at90 = "Minzaro: 90 % der Zeit verbraucht";
    // The steps run on one rig in this order, each building on the marks left by those before it.
    const Step steps[] = {
        {479, {}},            // 79.8 %: not yet
        {480, {at80}},        // exactly 80 %
        {500, {at80}},        // still past 80 %: no second note
        {540, {at80, at90}},  // 90 %
        {600, {at80, at90}},  // the limit itself is the limit watch's business
        {480, {at80, at90}},  // a line removed: nothing comes back
    };
    WarningsRig w;
    for (const Step& step : steps) {
        w.useMinutes(step.minutes);
        w.warnings.check();
        // The second call sees unchanged figures and must add no note.
        w.warnings.check();
        EXPECT_EQ(w.titles(), step.titlesSoFar) << step.minutes << " minutes";
    }
}

TEST(UsageWarnings, the_note_tells_what_is_used_left_and_left_per_day) {
    WarningsRig w;
    w.useMinutes(480);
    w.warnings.check();
    ASSERT_EQ(w.notifier.notes.size(), 1U);
    // 120 minutes over the 21 days from the 11th to the 31st: 5 minutes a day. At 480
    // minutes in 11 days the 600 are reached after 13.75 days.
    EXPECT_EQ(w.notifier.notes[0].body,
              "Verbraucht: 8:00 h von 10:00 h.\nÜbrig: 2:00 h, bis zum Monatsende 0:05 h pro "
              "Tag.\nLimit voraussichtlich erreicht am 14.12.");
}

TEST(UsageWarnings, a_log_past_both_thresholds_at_start_says_so_once) {
    WarningsRig w;
    // 570 of 600 minutes are 95 %, past 80 and 90 at once. Only the higher threshold gets a note.
    w.useMinutes(570);
    w.warnings.check();
    EXPECT_EQ(w.titles(), std::vector<std::string>{"Minzaro: 90 % der Zeit verbraucht"});
    // The 80 % threshold must have been marked along with the 90 % one, or it would fire now.
    w.warnings.check();
    EXPECT_EQ(w.notifier.notes.size(), 1U);
}

TEST(UsageWarnings, fired_thresholds_are_kept_across_a_restart) {
    WarningsRig before;
    before.useMinutes(500);
    before.warnings.check();
    ASSERT_EQ(before.notifier.notes.size(), 1U);

    // A new run on the same settings: until the log is loaded by hand the memo is
    // empty and no file is named.
    WarningsRig after;
    // The settings are all that passes from one run to the next, so the marks must be found there.
    after.rig.settings.values = before.rig.settings.values;
    after.rig.state.logFileName.clear();
    // This check sees no file name and no lines. It must leave the stored marks alone, or the 80 %
    // note would come again once the log is loaded.
    after.warnings.check();
    after.rig.state.logFileName = "dez.log";
    after.useMinutes(500);
    after.warnings.check();
    EXPECT_TRUE(after.notifier.notes.empty());
    // 545 of 600 minutes are 90.8 %: the restored marks hold back 80 % but not the threshold that
    // had not fired.
    after.useMinutes(545);
    after.warnings.check();
    EXPECT_EQ(after.titles(), std::vector<std::string>{"Minzaro: 90 % der Zeit verbraucht"});
}

TEST(UsageWarnings, a_new_log_rearms_the_thresholds) {
    struct Case {
        const char* name;
        std::function<void(WarningsRig&)> newLog;
    };
    const Case cases[] = {
        {"another file",
         [](WarningsRig& w) {
             w.rig.state.logFileName = "jan.log";
             // 8:20 h are 500 minutes again, 83.3 %, so the second note can only come from the
             // thresholds being armed anew.
             w.rig.form.logLines.assign({"02.01.2027   08:00:00   16:20:00   08:20"});
         }},
        {"begun afresh after Neu",
         [](WarningsRig& w) {
             w.rig.form.logLines.clear();
             w.warnings.check();
             // Starting at 14 instead of 8 gives the first line another start than the old log
             // had, though the date is the same.
             w.rig.form.logLines.assign({line(500, 14)});
         }},
        {"the first connection of a log begun afresh",
         [](WarningsRig& w) {
             // No check runs between the clearing and the new connection. The log has no line yet,
             // but the open connection's 8 hours count as 480 minutes, exactly 80 %.
             w.rig.form.logLines.clear();
             w.rig.state.entryOpen = true;
             w.rig.state.clockHours = 8;
         }},
    };
    for (const Case& c : cases) {
        WarningsRig w;
        w.useMinutes(500);
        w.warnings.check();
        c.newLog(w);
        w.warnings.check();
        EXPECT_EQ(w.notifier.notes.size(), 2U) << c.name;
    }
}

TEST(UsageWarnings, the_first_line_of_a_log_keeps_what_fired_while_it_was_empty) {
    WarningsRig w;
    w.rig.state.entryOpen = true;  // the month's first connection, long enough for 80 %
    w.rig.state.clockHours = 8;
    w.warnings.check();
    ASSERT_EQ(w.notifier.notes.size(), 1U);
    // The mark was set while there was no first line to name the log by. When the line appears,
    // the mark has to pass to the log that now has a start, or the same 480 minutes would warn
    // twice.
    w.rig.state.entryOpen = false;
    w.useMinutes(480);  // that connection, closed into the log
    w.warnings.check();
    EXPECT_EQ(w.notifier.notes.size(), 1U);
}

TEST(UsageWarnings, thresholds_come_from_warnung_with_the_default_while_it_was_never_written) {
    // Nothing is written before something fires: the default holds while "warnung" is absent.
    WarningsRig first;
    first.useMinutes(100);
    first.warnings.check();
    EXPECT_TRUE(first.rig.settings.values.empty());
    first.useMinutes(490);
    first.warnings.check();
    EXPECT_EQ(first.titles(), std::vector<std::string>{"Minzaro: 80 % der Zeit verbraucht"});
    EXPECT_FALSE(first.rig.settings.values.count("warnung"));
    // The stored form is the fired marks, a bar, then the start of the log's first line.
    EXPECT_EQ(first.rig.settings.value("warnung-stand"), "zeit80|01.12.2026 08:00:00");

    // The repeated 50 must give one note, not two, and blanks or tabs around a number are ignored.
    const struct {
        const char* value;
        int minutes;
        std::vector<std::string> titles;
    } cases[] = {
        {"", 590, {}},  // an empty value switches the warnings off, also at a first start
        {"50 50", 300, {"Minzaro: 50 % der Zeit verbraucht"}},
        {"  95\t", 580, {"Minzaro: 95 % der Zeit verbraucht"}},
    };
    for (const auto& c : cases) {
        WarningsRig w;
        w.rig.settings.values["warnung"] = c.value;
        w.useMinutes(c.minutes);
        EXPECT_NO_THROW(w.warnings.check()) << c.value;
        EXPECT_EQ(w.titles(), c.titles) << c.value;
        EXPECT_EQ(w.rig.settings.value("warnung"), c.value) << "never written over";
    }
}

TEST(UsageWarnings, a_warnung_that_does_not_read_is_said_once_and_what_reads_still_warns) {
    // A comma does not separate values, so "80,90" is one word that does not read and leaves no
    // threshold. In the second value 50 remains, while "x" and 150 are named as not valid.
    const struct {
        const char* value;
        const char* told;
        std::vector<std::string> titles;
    } cases[] = {
        {"80,90", "\u201E80,90\u201C gilt nicht, die Warnungen sind aus.", {}},
        {"50 x 150",
         "\u201Ex\u201C, \u201E150\u201C gilt nicht, die \u00FCbrigen gelten.",
         {"Minzaro: 50 % der Zeit verbraucht"}},
    };
    for (const auto& c : cases) {
        WarningsRig w;
        w.rig.settings.values["warnung"] = c.value;
        w.useMinutes(590);
        try {
            // The complaint comes as an exception, but only after the valid thresholds were
            // handled: the titles compared below already include the 50 % note.
            w.warnings.check();
            ADD_FAILURE() << c.value << " was not said";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.told), std::string::npos) << e.what();
        }
        EXPECT_EQ(w.titles(), c.titles) << c.value;
        EXPECT_NO_THROW(w.warnings.check()) << "said once";
        // A trailing blank changes nothing in how the value reads, yet the text differs from the
        // one complained about, so it is said again.
        w.rig.settings.values["warnung"] = std::string(c.value) + " ";  // written again
        EXPECT_THROW(w.warnings.check(), std::runtime_error) << c.value;
    }
}

TEST(UsageWarnings, a_limit_switched_off_or_of_zero_warns_nothing) {
    WarningsRig off;
    off.rig.limits.time.on = false;
    off.useMinutes(590);
    off.warnings.check();
    WarningsRig zero;
    // With a limit of zero there is no share to work out, so 590 minutes used must not count as
    // past it.
    zero.rig.program.timeLimitDialog.limit().value = 0;
    zero.useMinutes(590);
    zero.warnings.check();
    EXPECT_TRUE(off.notifier.notes.empty());
    EXPECT_TRUE(zero.notifier.notes.empty());
}

TEST(UsageWarnings, traffic_warns_on_the_sum_the_limit_watch_uses) {
    WarningsRig w;
    w.rig.limits.time.on = false;
    w.rig.limits.traffic.on = true;
    // The limit is in MByte. Without the "Kbyte" line the sum would be 7 of 10, 70 %, and no note
    // would come.
    w.rig.program.trafficLimitDialog.limit().value = 10;
    // 8.00 MByte in the log (one line as "Kbyte", as older logs wrote it).
    w.rig.form.logLines.assign({"01.12.2026   08:00:00   09:00:00   01:00 7.00 MByte",
                                "02.12.2026   08:00:00   09:00:00   01:00 1024.00 Kbyte"});
    w.warnings.check();
    ASSERT_EQ(w.notifier.notes.size(), 1U);
    EXPECT_EQ(w.notifier.notes[0].title, "Minzaro: 80 % des Traffics verbraucht");
    // 2 MByte are 2048 KByte, over 21 days 97.52 each. At 8 MByte in 11 days the 10 are reached
    // after 13.75 days, that is on the 14th.
    EXPECT_EQ(w.notifier.notes[0].body,
              "Verbraucht: 8.00 MByte von 10.00 MByte.\nÜbrig: 2.00 MByte, bis zum Monatsende "
              "97.52 KByte pro Tag.\nLimit voraussichtlich erreicht am 14.12.");
}

TEST(UsageWarnings, a_raised_limit_rearms_the_marks_above_its_new_share) {
    WarningsRig w;
    w.useMinutes(560);  // 93 %: both fired
    w.warnings.check();
    ASSERT_EQ(w.notifier.notes.size(), 1U);
    w.rig.program.timeLimitDialog.limit().value = 12;  // a top-up: now 78 %
    w.warnings.check();
    // 560 of 720 minutes are 77.8 %, below both thresholds, so both marks are gone and only the
    // log's start is left after the bar.
    EXPECT_EQ(w.rig.settings.value("warnung-stand"), "|01.12.2026 08:00:00");
    w.useMinutes(580);  // 80.6 % of the raised limit
    w.warnings.check();
    // The 90 % note comes first because the first check passed both thresholds and showed only the
    // higher.
    EXPECT_EQ(w.titles(), (std::vector<std::string>{"Minzaro: 90 % der Zeit verbraucht",
                                                    "Minzaro: 80 % der Zeit verbraucht"}));
}

TEST(UsageWarnings, with_a_billing_day_a_new_period_rearms_them_and_the_note_names_its_end) {
    WarningsRig w;
    w.rig.state.billingDay = 15;
    // The last day of the period from 15.11. to 14.12., so the 2 hours left all fall to one day.
    w.rig.state.dateText = "14.12.2026";
    w.rig.form.logLines.assign({"14.12.2026   08:00:00   16:00:00   08:00 1.00 MByte"});
    w.warnings.check();
    ASSERT_EQ(w.notifier.notes.size(), 1U);
    // With a billing day the stored log name also carries the period's start, which is how the
    // same log counts as new in the next period.
    EXPECT_EQ(w.rig.settings.value("warnung-stand"), "zeit80|14.12.2026 08:00:00 ab 15.11.2026");
    // There is no forecast line: 480 minutes in 30 days are 16 a day, which reaches 600 only after
    // 37.5 days, past the period's end.
    EXPECT_EQ(w.notifier.notes[0].body,
              "Verbraucht: 8:00 h von 10:00 h.\nÜbrig: 2:00 h, bis zum Ende des "
              "Abrechnungszeitraums am 14.12.2026 2:00 h pro Tag.");

    w.rig.state.dateText = "15.12.2026";  // the same log, the next period
    w.warnings.check();
    // The only line belongs to the period before, so nothing is used yet and the rearmed threshold
    // stays quiet.
    EXPECT_EQ(w.notifier.notes.size(), 1U);
    w.rig.form.logLines.add("15.12.2026   08:00:00   16:00:00   08:00 1.00 MByte");
    w.warnings.check();
    ASSERT_EQ(w.notifier.notes.size(), 2U);
    EXPECT_EQ(w.notifier.notes[1].title, "Minzaro: 80 % der Zeit verbraucht");
}

TEST(WarningMarks, survive_their_stored_form) {
    // Two marks, so that the way they are joined and split again is tested too.
    WarningMarks marks{"01.12.2026 08:00:00", {"traffic80", "zeit90"}};
    const WarningMarks back = WarningMarks::parse(marks.text());
    EXPECT_EQ(back.log, marks.log);
    EXPECT_EQ(back.fired, marks.fired);
}

TEST(FallbackNotifier, uses_the_second_only_when_the_first_has_nobody) {
    FakeNotifier desktop;
    FakeNotifier tray;
    FallbackNotifier notifier(desktop, tray);
    std::vector<bool> shown;
    const auto record = [&shown](bool ok) { shown.push_back(ok); };
    notifier.notify("a", "b", record);
    desktop.reachable = false;
    notifier.notify("c", "d", record);
    // A desktop that answers only later: the second is asked once the answer is no.
    desktop.answerLater = true;
    // The desktop is still unreachable but has not said so yet, so the tray must not have been
    // asked: it holds only "c".
    notifier.notify("e", "f", record);
    EXPECT_EQ(tray.notes.size(), 1U);
    // The first queued answer belongs to "e", as the earlier calls were answered at once. It is a
    // no, and the tray takes over.
    desktop.answers.at(0)();
    tray.reachable = false;
    notifier.notify("g", "h", record);
    desktop.answers.at(1)();
    ASSERT_EQ(desktop.notes.size(), 1U);
    ASSERT_EQ(tray.notes.size(), 2U);
    EXPECT_EQ(tray.notes[0].title, "c");
    EXPECT_EQ(tray.notes[1].title, "e");
    // One result for each call, in order: desktop, tray, tray after the late no, and false for
    // "g", which neither could show.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false}));
}

// Shown by nobody, at once or by a late answer: the threshold has not fired, and the
// next check tries again; the first way that works shows it, once.
TEST(UsageWarnings, a_warning_nobody_could_show_is_not_marked_as_given) {
    for (const bool answerLater : {false, true}) {
        SCOPED_TRACE(answerLater ? "answered later" : "answered at once");
        WarningsRig w;
        w.notifier.reachable = false;
        w.notifier.answerLater = answerLater;
        w.useMinutes(480);
        w.warnings.check();
        // Delivers the late refusals; when the notifier answers at once, nothing is queued here.
        for (const auto& answer : w.notifier.answers)
            answer();
        w.warnings.check();
        for (const auto& answer : w.notifier.answers)
            answer();
        EXPECT_TRUE(w.notifier.notes.empty());
        // Reading with [] gives an empty text if the setting was never written, so parse has to
        // accept that as no marks.
        EXPECT_EQ(WarningMarks::parse(w.rig.settings.values["warnung-stand"]).fired.count("zeit80"),
                  0U);

        w.notifier.reachable = true;
        w.notifier.answerLater = false;
        w.warnings.check();
        // The note was shown this time, so the mark now holds and this check adds nothing.
        w.warnings.check();
        EXPECT_EQ(w.titles(), std::vector<std::string>{"Minzaro: 80 % der Zeit verbraucht"});
        EXPECT_EQ(WarningMarks::parse(w.rig.settings.values["warnung-stand"]).fired.count("zeit80"),
                  1U);
    }
}

}  // namespace minzaro::test
