#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QFile>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "ui/UsageWindow.h"
#include "ui/unit1.h"
#include "usage/LogCsv.h"

namespace minzaro::test {

namespace {

struct UsageWindowRig {
    UsageWindowRig() {
        rig.state.DateText = "17.12.2026";
        rig.form.Memo1.assign({
            "01.12.2026   08:00:00   09:30:00   01:30 150.00 MByte",
            "02.12.2026   20:00:00   21:15:00   01:15 1.20 GByte",
            "05.12.2026   10:00:00   10:45:00   00:45 300.00 MByte",
            "05.12.2026   18:00:00   18:30:00   00:30 2.00 MByte",
            "09.12.2026   09:00:00   11:30:00   02:30 512.00 KByte",
            "12.12.2026   19:00:00   22:00:00   03:00 800.00 MByte",
            "16.12.2026   07:30:00   08:15:00   00:45 90.00 MByte",
        });
        rig.state.TimeLimitOn = 1;
        rig.program.AboutBox1.TimeLimitHours = 20;
        rig.state.TrafficLimitOn = 1;
        rig.program.AboutBox3.TrafficLimitMByte = 4096;
    }

    [[nodiscard]] ui::UsageWindow* window() {
        return window_.findChild<ui::UsageWindow*>(QStringLiteral("Statistik"));
    }

    Rig rig;
    HandlerGuard guard{rig.ui};
    ui::MainWindow window_{rig.program, guard};
};

QAction* statistikAction(QMainWindow& window) {
    for (QAction* menu : window.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("&Optionen")) continue;
        for (QAction* action : menu->menu()->actions())
            if (action->text() == QStringLiteral("&Statistik")) return action;
    }
    return nullptr;
}

QChart* chart(ui::UsageWindow& window, int index) {
    return window.findChildren<QChartView*>().at(index)->chart();
}

std::vector<std::string> seriesNames(QChart* chart) {
    std::vector<std::string> names;
    for (QAbstractSeries* series : chart->series())
        names.push_back(series->name().toStdString());
    return names;
}

}  // namespace

TEST(UsageWindow, opens_from_the_options_menu_with_the_month_day_by_day) {
    UsageWindowRig m;
    QAction* action = statistikAction(m.window_);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "&Statistik");
    action->trigger();
    ui::UsageWindow* window = m.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Statistik");

    QChart* time = chart(*window, 0);
    EXPECT_EQ(seriesNames(time),
              (std::vector<std::string>{"", "Summe", "Schätzung Monatsende", "Limit"}));
    auto* bars = qobject_cast<QBarSeries*>(time->series().at(0))->barSets().at(0);
    ASSERT_EQ(bars->count(), 31);
    EXPECT_DOUBLE_EQ(bars->at(0), 1.5);   // 1 December: 1:30
    EXPECT_DOUBLE_EQ(bars->at(4), 1.25);  // two connections on the 5th
    EXPECT_DOUBLE_EQ(bars->at(17), 0.0);  // tomorrow
    auto* limit = qobject_cast<QLineSeries*>(time->series().at(3));
    EXPECT_DOUBLE_EQ(limit->at(0).y(), 20.0);
    // 10:15 h in 17 days make about 18:42 h over the 31 days of December.
    auto* estimate = qobject_cast<QLineSeries*>(time->series().at(2));
    EXPECT_NEAR(estimate->at(1).y(), 615.0 / 60 * 31 / 17, 0.01);

    QChart* traffic = chart(*window, 1);
    auto* trafficBars = qobject_cast<QBarSeries*>(traffic->series().at(0))->barSets().at(0);
    EXPECT_NEAR(trafficBars->at(11), 800.0, 1e-6);  // MByte on the 12th

    // Chosen again, the window shows the log as it stands now, in the same window.
    m.rig.state.TrafficLimitOn = 0;
    action->trigger();
    EXPECT_EQ(m.window(), window);
    EXPECT_EQ(seriesNames(chart(*window, 1)),
              (std::vector<std::string>{"", "Summe", "Schätzung Monatsende"}));
}

TEST(UsageWindow, exports_the_log_as_csv_and_reports_a_file_it_cannot_write) {
    UsageWindowRig m;
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    const TempDir dir;
    const QString path = QString::fromStdString(dir.file("dezember.csv"));
    m.window()->exportTo(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), logCsv(m.rig.form.Memo1.items()));

    EXPECT_THROW(m.window()->exportTo(QString::fromStdString(dir.file("fehlt/dezember.csv"))),
                 std::runtime_error);
}

// Leaves a picture of the window where MINZARO_SCREENSHOT says, for the README:
// scripts/screenshot-statistik.sh runs it under Xvfb.
TEST(UsageWindow, DISABLED_screenshot) {
    const QString path = qEnvironmentVariable("MINZARO_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "MINZARO_SCREENSHOT names no file";
    UsageWindowRig m;
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    m.window()->resize(860, 660);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(m.window()->grab().save(path));
}

}  // namespace minzaro::test
