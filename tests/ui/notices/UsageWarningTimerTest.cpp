#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <optional>

#include "fakes/FakeNotifier.h"
#include "fakes/Rig.h"
#include "ui/notices/UsageWarningTimer.h"
#include "usage/UsageTexts.h"

namespace minzaro::test {

namespace {

// The program at 80 % of a time limit of 10 hours, switched on, as the dialog stores
// it (the ticks that run here load it), with the warning's timer on the real event loop
// once start() has run.
struct WarningRig {
    WarningRig() {
        rig.clock.set("11.12.2026", "10:00:00");
        rig.state.logFileName = "dez.log";
        rig.settings.values = {{"stunden", "10"}, {"schalter1", "1"}, {"zeit-aktiv", "1"}};
        rig.form.logLines.assign({"01.12.2026   08:00:00   16:30:00   08:30 1.00 MByte"});
    }
    void start() {
        timers.emplace(rig.program, guard);
        timer.emplace(rig.program, rig.settings, guard, desktop, tray, window, *timers);
        timers->start();
    }

    Rig rig;
    HandlerGuard guard{rig.ui};
    FakeNotifier desktop;
    ui::TrayIcon tray;
    QMainWindow window;
    std::optional<ui::MainTimers> timers;
    std::optional<ui::UsageWarningTimer> timer;
};

}  // namespace

// On the real event loop: the check runs by itself in the main window's second, its
// note goes to the desktop once, however many seconds pass, and the tray icon's tooltip
// gains the daily budget.
TEST(UsageWarningTimer, notifies_once_each_second_and_shows_the_budget_in_the_tray) {
    WarningRig w;
    w.start();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.desktop.notes.empty(); }, 5000));
    QTest::qWait(2200);
    ASSERT_EQ(w.desktop.notes.size(), 1U);
    EXPECT_EQ(w.desktop.notes[0].title, "Minzaro: 80 % der Zeit verbraucht");
    EXPECT_TRUE(w.rig.ui.boxes.empty());  // never a box
    const std::string budget = dailyBudgetText(w.rig.program);
    ASSERT_FALSE(budget.empty());
    EXPECT_TRUE(w.tray.toolTip().endsWith("\n" + QString::fromStdString(budget)))
        << w.tray.toolTip().toStdString();
}

// No notification service and no tray icon (the window is open): the warning is a note
// in the window, not a box, and is kept as given.
TEST(UsageWarningTimer, without_service_or_tray_the_open_window_shows_a_note) {
    WarningRig w;
    w.desktop.reachable = false;
    w.window.show();
    w.start();

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w.window.statusBar()->currentMessage().contains("80 % der Zeit"); }, 5000));
    EXPECT_TRUE(w.rig.ui.boxes.empty());
    EXPECT_NE(w.rig.settings.values["warnung-stand"].find("zeit80"), std::string::npos);
}

}  // namespace minzaro::test
