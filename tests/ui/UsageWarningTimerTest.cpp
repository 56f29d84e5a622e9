#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QTest>

#include "fakes/FakeNotifier.h"
#include "fakes/Rig.h"
#include "ui/UsageWarningTimer.h"

namespace minzaro::test {

// On the real event loop: the check runs by itself each second, and its note goes to
// the desktop once, however many seconds pass.
TEST(UsageWarningTimer, notifies_once_from_its_own_timer) {
    Rig rig;
    rig.state.DateText = "11.12.2026";
    rig.state.LogFileName = "dez.log";
    rig.state.TimeLimitOn = 1;
    rig.program.AboutBox1.TimeLimitHours = 10;
    rig.form.Memo1.assign({"01.12.2026   08:00:00   16:30:00   08:30 1.00 MByte"});
    HandlerGuard guard(rig.ui);
    FakeNotifier desktop;
    QSystemTrayIcon tray;
    ui::UsageWarningTimer timer(rig.program, rig.settings, guard, desktop, tray);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.notes.empty(); }, 5000));
    QTest::qWait(2200);
    ASSERT_EQ(desktop.notes.size(), 1U);
    EXPECT_EQ(desktop.notes[0].title, "Minzaro: 80 % der Zeit verbraucht");
    EXPECT_TRUE(rig.ui.boxes.empty());  // never a box
}

}  // namespace minzaro::test
