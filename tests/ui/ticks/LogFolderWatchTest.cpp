#include "ui/ticks/LogFolderWatch.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/TempDir.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "ui/LiveProgram.h"

namespace minzaro::test {
namespace {

using std::chrono::milliseconds;

std::vector<std::string> decodedLog(const std::string& path) {
    const std::string plain = plainTextOf(readBytes(path), ScrambleKeyOf(path));
    const auto lines = linesOf(plain);
    return {lines.begin(), lines.end()};
}

void touch(const std::string& path) {
    std::ofstream(path) << "x\n";
}

// A connection closed while the log's folder is missing: its entry waits, and the
// program rests hidden with no connection up, so that a tick comes only when something
// wakes it. The clock stands still: a failed save's back-off never ends by itself here,
// and a save that happens is the watch's doing.
struct WaitingEntry {
    WaitingEntry() {
        // The failed save's error box, as a user closes it; any box a later try showed
        // would be closed as well and counted in ui.texts.
        QObject::connect(&closeBoxes, &QTimer::timeout, answerTopBox);
        closeBoxes.start(10);
        live.start();
        runEventLoopFor(milliseconds(50));
        live.form.logFileName.setText(log);
        live.form.autoSave.setChecked(true);
        live.setDialConnections(1);
        EXPECT_TRUE(runEventLoopUntil([&] { return live.form.connectionState.text() == "Online"; },
                                      milliseconds(2000)));
        clock.advance(3);
        live.setDialConnections(0);
        EXPECT_TRUE(
            runEventLoopUntil([&] { return live.tracker.nextSaveRetry() && openBoxes().empty(); },
                              milliseconds(2000)));
        failedAt = *live.tracker.nextSaveRetry() - Tracker::kFirstSaveRetry;
        live.timers.windowShown(false);
        runEventLoopFor(milliseconds(50));
        EXPECT_TRUE(live.timers.resting());
        EXPECT_EQ(live.ui.texts.size(), 1u) << "the failed save said so";
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    ~WaitingEntry() { closeBoxes.stop(); }

    [[nodiscard]] unsigned ticks() const { return live.tracker.ticksStarted(); }
    // Whether doing this wakes the resting program within half a second, well inside the
    // rest's own end (the back-off's 5 seconds, reckoned again at each tick).
    bool wakes(const std::function<void()>& act) {
        const unsigned before = ticks();
        act();
        return runEventLoopUntil([&] { return ticks() > before; }, milliseconds(500));
    }

    TempDir dir;
    const std::string folder = dir.file("fehlt");
    const std::string log = folder + "/monat.log";
    FakeClock clock;
    LiveProgram live{clock};
    ui::LogFolderWatch watch{live.timers, live.tracker};
    QTimer closeBoxes;
    std::int64_t failedAt = 0;
};

// The folder made again is seen in the nearest folder above it that exists: the entry
// reaches the log at once. From then on nothing waits, and neither that folder nor the
// log's own wakes the program any more.
TEST(LogFolderWatch, the_folder_made_again_saves_the_waiting_entry_at_once_then_the_watch_ends) {
    WaitingEntry w;
    const unsigned before = w.ticks();
    std::filesystem::create_directory(w.folder);
    ASSERT_TRUE(
        runEventLoopUntil([&] { return !w.live.tracker.nextSaveRetry(); }, milliseconds(2000)))
        << "the entry still waits";
    EXPECT_EQ(w.ticks(), before + 1) << "the folder's change woke one tick";
    ASSERT_EQ(w.live.form.logLines.size(), 1u);
    EXPECT_EQ(decodedLog(w.log), w.live.form.logLines.items());
    EXPECT_EQ(w.live.settings.value("warten"), "");
    EXPECT_EQ(w.live.ui.texts.size(), 1u);

    EXPECT_FALSE(w.wakes([&] { touch(w.dir.file("anderes.txt")); }));
    EXPECT_FALSE(w.wakes([&] { touch(w.folder + "/anderes.txt"); }));
    EXPECT_FALSE(w.wakes([&] { std::filesystem::remove(w.folder + "/monat.log"); }));
}

// A failed save makes and removes its own copy of the log next to it: that must not
// start a try, or each try would start the next. Any other name coming or going does,
// and the try it starts fails quietly, waiting twice as long as the one before.
TEST(LogFolderWatch, the_programs_own_copies_wake_nothing_and_other_names_start_a_try) {
    WaitingEntry w;
    const std::string ownCopy = w.dir.file(".monat.log.neu-123");
    EXPECT_FALSE(w.wakes([&] { touch(ownCopy); })) << "made";
    EXPECT_FALSE(w.wakes([&] { std::filesystem::remove(ownCopy); })) << "removed";
    EXPECT_EQ(*w.live.tracker.nextSaveRetry() - w.failedAt, Tracker::kFirstSaveRetry)
        << "no try was made";

    const std::string other = w.dir.file(".monat.log.alt");
    EXPECT_TRUE(w.wakes([&] { touch(other); })) << "made";
    EXPECT_EQ(*w.live.tracker.nextSaveRetry() - w.failedAt, 2 * Tracker::kFirstSaveRetry);
    EXPECT_TRUE(w.wakes([&] { std::filesystem::remove(other); })) << "removed";
    EXPECT_EQ(*w.live.tracker.nextSaveRetry() - w.failedAt, 4 * Tracker::kFirstSaveRetry);
    EXPECT_EQ(w.live.ui.texts.size(), 1u) << "a try that fails again shows no box";
}

}  // namespace
}  // namespace minzaro::test
