#include <gtest/gtest.h>
#include <time.h>

#include <QDateTime>
#include <QTimer>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/SettingsFolder.h"
#include "ui/LiveProgram.h"
#include "ui/WiredProgram.h"

namespace minzaro::test {
namespace {

using std::chrono::milliseconds;

std::vector<QTimer*> activeTimers(QObject& root) {
    std::vector<QTimer*> active;
    for (QTimer* timer : root.findChildren<QTimer*>())
        if (timer->isActive()) active.push_back(timer);
    return active;
}

qint64 msNow() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The program on a settings file of its own with a connection up, its window shown
// once and hidden again, as a start minimised to the tray leaves it.
struct HiddenOnline {
    HiddenOnline() {
        connection.dialConnections = 1;
        program.window.show();
        runEventLoopFor(milliseconds(100));
        program.window.hide();
    }
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram program{folder.path, connection, kNoLinkEvents};
};

// Hidden in the tray with no connection up, the program sleeps: no timer of the window
// runs, and it is woken by what can change something (here another hand's save of the
// settings file) and by the window shown again, whose figures are then this moment's.
TEST(Rest, hidden_and_offline_no_timer_runs_until_something_wakes_the_tick) {
    SettingsFolder folder("[General]\ncount=30\n");
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    p.window.show();
    runEventLoopFor(milliseconds(100));
    ASSERT_FALSE(p.window.timers().resting()) << "shown, the clock ticks";
    p.window.hide();

    EXPECT_TRUE(p.window.timers().resting());
    EXPECT_TRUE(activeTimers(p.window.timers()).empty()) << "the tick's and the second's";
    EXPECT_TRUE(activeTimers(p.window).empty()) << "the window's and its dialogs'";
    const QDateTime ends = QDateTime::fromMSecsSinceEpoch(p.window.timers().restEndsAt());
    EXPECT_EQ(ends.date(), QDate::currentDate().addDays(1)) << "the next day's start";
    EXPECT_EQ(ends.time().second(), 0);
    unsigned before = p.ticks();
    runEventLoopFor(milliseconds(2300));
    EXPECT_EQ(p.ticks(), before) << "no tick of the clock's seconds";

    std::ofstream(folder.path, std::ios::app) << "gesendet=1\n";
    EXPECT_TRUE(runEventLoopUntil([&] { return p.ticks() > before; }, milliseconds(1000)));
    runEventLoopFor(milliseconds(300));
    EXPECT_EQ(p.ticks(), before + 1) << "one save, one tick";
    EXPECT_TRUE(p.window.timers().resting());

    // The clock's texts go stale at rest: the window shown shows this second's at once.
    const std::string stale = p.program.tracker.form.timeOfDay.text();
    runEventLoopFor(milliseconds(1100));
    before = p.ticks();
    p.window.show();
    EXPECT_FALSE(p.window.timers().resting());
    EXPECT_TRUE(runEventLoopUntil([&] { return p.ticks() > before; }, milliseconds(200)));
    EXPECT_NE(p.program.tracker.form.timeOfDay.text(), stale);
    before = p.ticks();
    runEventLoopFor(milliseconds(2100));
    EXPECT_GE(p.ticks(), before + 2) << "the seconds run again";
}

// Hidden with a connection up, the clock counts and the traffic is sampled: one
// wake-up each second, the sample in it, also in the seconds after one came late.
TEST(Rest, online_and_hidden_the_sample_stays_in_the_seconds_wake_up_after_a_late_second) {
    HiddenOnline online;
    WiredProgram& p = online.program;
    runEventLoopFor(milliseconds(100));
    ASSERT_EQ(p.program.tracker.form.connectionState.text(), "Online");
    EXPECT_FALSE(p.window.timers().resting());

    std::vector<int> atSecond, shortlyAfter;
    const Connection second = p.window.timers().afterSecond.connect([&] {
        atSecond.push_back(p.interfaces.readCount);
        QTimer::singleShot(300, [&] { shortlyAfter.push_back(p.interfaces.readCount); });
    });
    // The event loop is held 200 ms past a second's start: that second comes late.
    while (msNow() % 1000 > 700)
        runEventLoopFor(milliseconds(50));
    runEventLoopFor(milliseconds(900 - msNow() % 1000));
    std::this_thread::sleep_for(milliseconds(300));
    atSecond.clear();
    shortlyAfter.clear();
    runEventLoopFor(milliseconds(4600));

    ASSERT_GE(atSecond.size(), 4u);
    ASSERT_GE(shortlyAfter.size(), atSecond.size() - 1);
    for (std::size_t k = 1; k < atSecond.size(); ++k) {
        EXPECT_EQ(atSecond[k], atSecond[k - 1] + 1) << "one sample each second, at second " << k;
        EXPECT_EQ(shortlyAfter[k - 1], atSecond[k - 1]) << "no sample of its own after " << k - 1;
    }
}

// The connection ends while another program has the settings file open (a reader, an
// indexer, an editor): the journal's end cannot be written at once, and the program
// goes to rest all the same. The rest ends soon enough to write it, not at midnight.
TEST(Rest, a_journal_end_that_met_the_file_open_elsewhere_is_written_at_rest) {
    HiddenOnline online;
    WiredProgram& p = online.program;
    SettingsFolder& folder = online.folder;
    FakeConnection& connection = online.connection;
    ASSERT_TRUE(
        runEventLoopUntil([&] { return p.program.tracker.form.connectionState.text() == "Online"; },
                          milliseconds(2000)));
    const auto journal = [&] {
        std::ifstream file(folder.path);
        std::string line, value;
        while (std::getline(file, line))
            if (line.rfind("tz=", 0) == 0) value = line.substr(3);
        return value;
    };
    ASSERT_TRUE(runEventLoopUntil([&] { return !journal().empty() && journal() != "-"; },
                                  milliseconds(2000)));

    std::optional<std::ifstream> reader(std::in_place, folder.path);
    connection.dialConnections = 0;
    ASSERT_TRUE(runEventLoopUntil([&] { return p.window.timers().resting(); }, milliseconds(2500)));
    EXPECT_NE(journal(), "-") << "the reader kept the write out";
    runEventLoopFor(milliseconds(100));
    reader.reset();
    EXPECT_TRUE(runEventLoopUntil([&] { return journal() == "-"; }, milliseconds(3000)));
    EXPECT_TRUE(p.window.timers().resting());
}

struct RestingLive {
    explicit RestingLive(const char* date, const char* time) {
        clock.set(date, time);
        live.start();
        runEventLoopFor(milliseconds(50));
        live.timers.windowShown(false);
    }
    [[nodiscard]] unsigned ticks() const { return live.tracker.ticksStarted(); }

    FakeClock clock;
    LiveProgram live{clock};
};

// At rest the next day still begins on time: its date, a billing period's first day and
// the daily budget come with the tick woken at midnight, and the next rest lasts a day.
TEST(Rest, the_next_day_is_met_at_rest) {
    RestingLive p("31.12.2026", "23:59:58");
    ASSERT_TRUE(p.live.timers.resting());
    const qint64 ends = p.live.timers.restEndsAt();
    EXPECT_NEAR(ends - msNow(), 2000, 1010);
    int seconds = 0;
    const Connection second = p.live.timers.afterSecond.connect([&] { ++seconds; });
    const unsigned before = p.ticks();
    p.clock.set("01.01.2027", "00:00:00");  // the clock moves on as the alarm waits
    ASSERT_TRUE(runEventLoopUntil([&] { return p.ticks() > before; }, milliseconds(3500)));
    EXPECT_GE(msNow(), ends - 1) << "not before midnight";
    EXPECT_EQ(p.live.state.dateText, "01.01.2027");
    EXPECT_EQ(seconds, 1) << "the limits and the tray's texts looked at the new day";
    EXPECT_TRUE(p.live.timers.resting());
    EXPECT_NEAR(p.live.timers.restEndsAt() - msNow(), 86400 * 1000, 1010);
    EXPECT_EQ(p.ticks(), before + 1);
}

// A clock set by hand (or by a resume from suspend) makes the rest's end wrong: the tick
// runs at once and the end is reckoned from the new time. Setting the real clock to the
// time it shows changes nothing anyone can notice but tells the kernel's alarms.
TEST(Rest, a_clock_set_at_rest_wakes_the_tick_and_reckons_the_rest_again) {
    RestingLive p("18.12.2026", "12:00:00");
    ASSERT_NEAR(p.live.timers.restEndsAt() - msNow(), 12 * 3600 * 1000, 1010);
    const unsigned before = p.ticks();
    p.clock.set("18.12.2026", "23:59:59");
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::clock_settime(CLOCK_REALTIME, &now) != 0)
        GTEST_SKIP() << "the clock cannot be set here (CAP_SYS_TIME)";
    ASSERT_TRUE(runEventLoopUntil([&] { return p.ticks() > before; }, milliseconds(500)));
    EXPECT_TRUE(p.live.timers.resting());
    EXPECT_NEAR(p.live.timers.restEndsAt() - msNow(), 1000, 1010);
}

}  // namespace
}  // namespace minzaro::test
