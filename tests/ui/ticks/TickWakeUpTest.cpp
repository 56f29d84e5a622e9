#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/SettingsFolder.h"
#include "platform/NetnsTun.h"
#include "platform/linux/desktop/LinuxClock.h"
#include "platform/linux/links/LinuxConnectionSource.h"
#include "platform/linux/settings/LinuxSettingsStore.h"
#include "ui/LiveProgram.h"
#include "ui/WiredProgram.h"

namespace minzaro::test {
namespace {

// "HH:MM:SS" as seconds of the day.
std::time_t secondsOfDay(const std::string& text) {
    return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60 +
           std::stoi(text.substr(6, 2));
}

qint64 wallSecond() {
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

// Runs the event loop until the wall clock is this far into a second, so that what
// the test does next has the rest of the second before the next second's tick.
void runUntilIntoSecond(int ms) {
    for (;;) {
        const qint64 into = QDateTime::currentMSecsSinceEpoch() % 1000;
        if (into >= ms && into < ms + 100) return;
        runEventLoopFor(std::chrono::milliseconds(into < ms ? ms - into : 1000 - into + ms));
    }
}

// Does act and runs the event loop until a tick has run; the tick counts only when it
// came within the same second of the wall clock, so the second's own tick is no answer.
bool actCausesATick(WiredProgram& p, const std::function<void()>& act) {
    runUntilIntoSecond(200);
    const qint64 second = wallSecond();
    const unsigned before = p.ticks();
    act();
    const bool ticked =
        runEventLoopUntil([&] { return p.ticks() > before; }, std::chrono::milliseconds(600));
    return ticked && wallSecond() == second;
}

// Ticks over two whole seconds, counted from the middle of a second.
unsigned ticksOverTwoSeconds(WiredProgram& p) {
    runUntilIntoSecond(400);
    const unsigned before = p.ticks();
    runEventLoopFor(std::chrono::milliseconds(2000));
    return p.ticks() - before;
}

TEST(TickWakeUps, the_second_of_the_clock_and_nothing_else_ticks_while_idle) {
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    runEventLoopFor(std::chrono::milliseconds(100));
    EXPECT_GE(p.ticks(), 1u) << "a tick right after the start";
    EXPECT_EQ(ticksOverTwoSeconds(p), 2u);
}

// The traffic meter's sample falls due 20 ms after the second's start: it is taken in
// the second's wake-up, so nothing wakes the program in between.
TEST(TickWakeUps, the_traffic_sample_is_taken_in_the_seconds_wake_up) {
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    std::vector<int> atSecond, shortlyAfter;
    const Connection second = p.window.timers().afterSecond.connect([&] {
        atSecond.push_back(p.interfaces.readCount);
        QTimer::singleShot(300, [&] { shortlyAfter.push_back(p.interfaces.readCount); });
    });
    runEventLoopFor(std::chrono::milliseconds(4500));

    ASSERT_GE(atSecond.size(), 4u);
    for (std::size_t k = 1; k + 1 < atSecond.size(); ++k) {
        EXPECT_EQ(atSecond[k], atSecond[k - 1] + 1) << "one sample each second, at second " << k;
        EXPECT_EQ(shortlyAfter[k], atSecond[k]) << "no sample of its own after second " << k;
    }
}

// Woken at the start of each second, the real clock tells that second: never the one
// before (the kernel's coarse clock lags the precise one by up to a tick), so the time
// text neither repeats a second nor skips one.
TEST(TickWakeUps, each_seconds_wake_up_reads_its_own_second_on_the_real_clock) {
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    LinuxClock clock;
    std::vector<std::time_t> seconds;
    const Connection second = p.window.timers().afterSecond.connect(
        [&] { seconds.push_back(secondsOfDay(clock.timeText())); });
    runEventLoopFor(std::chrono::milliseconds(6500));
    ASSERT_GE(seconds.size(), 5u);
    for (std::size_t k = 1; k < seconds.size(); ++k)
        EXPECT_EQ((seconds[k] - seconds[k - 1] + 86400) % 86400, 1) << "at wake-up " << k;
}

// A wake-up more than half a second late (a busy machine) is a late one, not an early
// one: its second runs at once rather than being skipped.
TEST(TickWakeUps, a_second_woken_late_runs_at_once) {
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    std::vector<qint64> runAt;
    const Connection second = p.window.timers().afterSecond.connect(
        [&] { runAt.push_back(QDateTime::currentMSecsSinceEpoch()); });
    runUntilIntoSecond(300);
    // The event loop is held past the next second's start by 700 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    const qint64 released = QDateTime::currentMSecsSinceEpoch();
    runAt.clear();
    runEventLoopFor(std::chrono::milliseconds(250));
    ASSERT_FALSE(runAt.empty()) << "the late second was skipped";
    EXPECT_EQ(runAt[0] / 1000, released / 1000);
}

TEST(TickWakeUps, a_hand_edit_of_the_settings_file_and_a_typed_edit_each_cause_one_tick) {
    SettingsFolder folder("[General]\ncount=30\n");
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    runEventLoopFor(std::chrono::milliseconds(100));

    EXPECT_TRUE(
        actCausesATick(p, [&] { std::ofstream(folder.path, std::ios::app) << "zeit-aktiv=1\n"; }));
    EXPECT_EQ(p.program.tracker.watch.limits().time.on, 1) << "the tick read the edited file";

    auto* edit1 = p.window.findChild<QLineEdit*>("Edit1");
    ASSERT_NE(edit1, nullptr);
    unsigned before = 0;
    EXPECT_TRUE(actCausesATick(p, [&] {
        before = p.ticks();
        QTest::keyClicks(edit1, "monat.log");
    }));
    EXPECT_EQ(p.ticks(), before + 1) << "nine keys before the loop ran again are one tick";
    EXPECT_EQ(p.program.tracker.state.logFileName, "monat.log");
}

// A tun device stands in for a dial-up link. Its coming up and going down each wake
// the tick at once; the journal written each second while online does not.
TEST(TickWakeUps, a_link_going_up_or_down_causes_a_tick_and_the_own_journal_writes_do_not) {
    if (::geteuid() != 0) GTEST_SKIP() << "a private network namespace needs root";
    if (::access("/dev/net/tun", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/net/tun";
    ThreadNetns netns;
    if (!netns.entered()) GTEST_SKIP() << "no private network namespace here";

    SettingsFolder folder("[General]\ndfue=dial*\n");
    LinuxSettingsStore linkSettings(folder.path);
    LinuxConnectionSource connection(linkSettings);
    WiredProgram p(folder.path, connection,
                   {[&connection] { return connection.linkEventSocket(); },
                    [&connection] { connection.takeLinkEvents(); }});
    const Tracker& tracker = p.program.tracker;
    runEventLoopFor(std::chrono::milliseconds(100));
    std::optional<NetnsTun> dial;
    dial.emplace("dial0");
    runEventLoopFor(std::chrono::milliseconds(100));

    EXPECT_TRUE(actCausesATick(p, [&] { dial->up(); }));
    EXPECT_EQ(tracker.form.connectionState.text(), "Online");
    runEventLoopFor(std::chrono::milliseconds(500));  // the kernel's late word on the new link
    EXPECT_EQ(ticksOverTwoSeconds(p), 2u);
    EXPECT_GT(p.settings.read("tz").size(), 22u) << "the journal is written while online";

    EXPECT_TRUE(actCausesATick(p, [&] { dial.reset(); }));
    EXPECT_EQ(tracker.form.connectionState.text(), "Offline");
    EXPECT_EQ(tracker.form.logLines.size(), 1u);
}

}  // namespace
}  // namespace minzaro::test
