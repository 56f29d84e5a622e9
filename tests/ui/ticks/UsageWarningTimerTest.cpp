#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include "fakes/FakeNotifier.h"
#include "fakes/Rig.h"
#include "ui/ticks/UsageWarningTimer.h"
#include "usage/UsageTexts.h"

namespace minzaro::test {

// On the real event loop: the check runs by itself in the main window's second, its
// note goes to the desktop once, however many seconds pass, and the tray icon's tooltip
// gains the daily budget.
TEST(UsageWarningTimer, notifies_once_each_second_and_shows_the_budget_in_the_tray) {
    Rig rig;
    rig.clock.set("11.12.2026", "10:00:00");
    rig.state.LogFileName = "dez.log";
    // A time limit of 10 hours, switched on, as the dialog stores it: the ticks that
    // run here load it.
    rig.settings.values = {{"stunden", "10"}, {"schalter1", "1"}, {"zeit-aktiv", "1"}};
    rig.form.Memo1.assign({"01.12.2026   08:00:00   16:30:00   08:30 1.00 MByte"});
    HandlerGuard guard(rig.ui);
    FakeNotifier desktop;
    ui::TrayIcon tray;
    QMainWindow window;
    ui::MainTimers timers(rig.program, guard);
    ui::UsageWarningTimer timer(rig.program, rig.settings, guard, desktop, tray, window, timers);
    timers.start();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.notes.empty(); }, 5000));
    QTest::qWait(2200);
    ASSERT_EQ(desktop.notes.size(), 1U);
    EXPECT_EQ(desktop.notes[0].title, "Minzaro: 80 % der Zeit verbraucht");
    EXPECT_TRUE(rig.ui.boxes.empty());  // never a box
    const std::string budget = dailyBudgetText(rig.program);
    ASSERT_FALSE(budget.empty());
    EXPECT_TRUE(tray.toolTip().endsWith("\n" + QString::fromStdString(budget)))
        << tray.toolTip().toStdString();
}

// No notification service and no tray icon (the window is open): the warning is a note
// in the window, not a box, and is kept as given.
TEST(UsageWarningTimer, without_service_or_tray_the_open_window_shows_a_note) {
    Rig rig;
    rig.clock.set("11.12.2026", "10:00:00");
    rig.state.LogFileName = "dez.log";
    rig.settings.values = {{"stunden", "10"}, {"schalter1", "1"}, {"zeit-aktiv", "1"}};
    rig.form.Memo1.assign({"01.12.2026   08:00:00   16:30:00   08:30 1.00 MByte"});
    HandlerGuard guard(rig.ui);
    FakeNotifier desktop;
    desktop.reachable = false;
    ui::TrayIcon tray;
    QMainWindow window;
    window.show();
    ui::MainTimers timers(rig.program, guard);
    ui::UsageWarningTimer timer(rig.program, rig.settings, guard, desktop, tray, window, timers);
    timers.start();

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.statusBar()->currentMessage().contains("80 % der Zeit"); }, 5000));
    EXPECT_TRUE(rig.ui.boxes.empty());
    EXPECT_NE(rig.settings.values["warnung-stand"].find("zeit80"), std::string::npos);
}

}  // namespace minzaro::test
