#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTimer>
#include <QValueAxis>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "ui/statistik/UsageModule.h"
#include "ui/statistik/UsageWindowDataOf.h"
#include "ui/windows/MainWindow.h"
#include "usage/LogCsv.h"
#include "usage/UsageTexts.h"

namespace minzaro::test {

namespace {

namespace fs = std::filesystem;

struct UsageWindowRig {
    UsageWindowRig() {
        rig.state.dateText = "17.12.2026";
        rig.form.logLines.assign({
            "01.12.2026   08:00:00   09:30:00   01:30 150.00 MByte",
            "02.12.2026   20:00:00   21:15:00   01:15 1.20 GByte",
            "05.12.2026   10:00:00   10:45:00   00:45 300.00 MByte",
            "05.12.2026   18:00:00   18:30:00   00:30 2.00 MByte",
            "09.12.2026   09:00:00   11:30:00   02:30 512.00 KByte",
            "12.12.2026   19:00:00   22:00:00   03:00 800.00 MByte",
            "16.12.2026   07:30:00   08:15:00   00:45 90.00 MByte",
        });
        rig.limits.time.on = true;
        rig.program.timeLimitDialog.limit().value = 20;
        rig.limits.traffic.on = true;
        rig.program.trafficLimitDialog.limit().value = 4096;
    }

    // The window lives in the loaded module, so it is found by its name alone.
    [[nodiscard]] QWidget* window() {
        return window_.findChild<QWidget*>(QStringLiteral("Statistik"));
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

QChart* chart(QWidget& window, int index) {
    return window.findChildren<QChartView*>().at(index)->chart();
}

std::vector<std::string> seriesNames(QChart* chart) {
    std::vector<std::string> names;
    for (QAbstractSeries* series : chart->series())
        names.push_back(series->name().toStdString());
    return names;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(UsageWindow, opens_from_the_options_menu_with_the_sums_and_the_limit_on_one_axis) {
    UsageWindowRig m;
    QAction* action = statistikAction(m.window_);
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_EQ(m.rig.ui.texts(), std::vector<std::string>{});
    QWidget* window = m.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Statistik");

    QChart* time = chart(*window, 0);
    EXPECT_EQ(seriesNames(time), (std::vector<std::string>{"", "Schätzung bis zum Ende", "Limit"}));
    const auto sets = qobject_cast<QStackedBarSeries*>(time->series().at(0))->barSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets.at(0)->label().toStdString(), "Summe bis zum Vortag");
    EXPECT_EQ(sets.at(1)->label().toStdString(), "Verbrauch des Tages");
    ASSERT_EQ(sets.at(1)->count(), 31);
    EXPECT_DOUBLE_EQ(sets.at(1)->at(0), 1.5);   // 1 December: 1:30
    EXPECT_DOUBLE_EQ(sets.at(1)->at(4), 1.25);  // two connections on the 5th
    EXPECT_DOUBLE_EQ(sets.at(1)->at(17), 0.0);  // tomorrow
    // The 17th's bar reaches the month's sum so far: 10:15 h.
    EXPECT_NEAR(sets.at(0)->at(16) + sets.at(1)->at(16), 615.0 / 60, 1e-9);
    auto* limit = qobject_cast<QLineSeries*>(time->series().at(2));
    EXPECT_DOUBLE_EQ(limit->at(0).y(), 20.0);
    // 10:15 h in 17 days make about 18:42 h over the 31 days of December.
    auto* estimate = qobject_cast<QLineSeries*>(time->series().at(1));
    EXPECT_NEAR(estimate->at(1).y(), 615.0 / 60 * 31 / 17, 0.01);
    // Bars and lines share the one value axis.
    const auto vertical = time->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 1);
    for (QAbstractSeries* series : time->series())
        EXPECT_TRUE(series->attachedAxes().contains(vertical.at(0)));
    EXPECT_EQ(vertical.at(0)->titleText().toStdString(), "Stunden");

    QChart* traffic = chart(*window, 1);
    const auto trafficSets = qobject_cast<QStackedBarSeries*>(traffic->series().at(0))->barSets();
    // The limit of 4 GByte puts the axis in GByte: 800 MByte on the 12th.
    EXPECT_EQ(traffic->axes(Qt::Vertical).at(0)->titleText().toStdString(), "GByte");
    EXPECT_NEAR(trafficSets.at(1)->at(11), 800.0 / 1024, 1e-9);
    const QString summary = window->findChild<QLabel*>(QStringLiteral("Zusammenfassung"))->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Durchschnitt pro Tag: ")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Gesamt: 10:15 h"))) << summary.toStdString();

    // Chosen again, the window shows the log as it stands now, in the same window.
    m.rig.limits.traffic.on = false;
    action->trigger();
    EXPECT_EQ(m.window(), window);
    EXPECT_EQ(m.window_.findChildren<QWidget*>(QStringLiteral("Statistik")).size(), 1);
    EXPECT_EQ(seriesNames(chart(*window, 1)),
              (std::vector<std::string>{"", "Schätzung bis zum Ende"}));
}

TEST(UsageWindow, counts_what_the_limit_watch_counts_and_offers_the_earlier_periods) {
    UsageWindowRig m;
    m.rig.form.logLines.assign({
        "20.10.2026   08:00:00   09:00:00   01:00 10.00 MByte",
        "14.11.2026   08:00:00   10:00:00   02:00 20.00 MByte",
        "15.11.2026   08:00:00   11:00:00   03:00 30.00 MByte",
        "16.12.2026   08:00:00   12:00:00   04:00 40.00 MByte",
    });
    struct Case {
        int billingDay;
        std::vector<std::string> periods;
        int days;                   // of the current choice
        const char* firstLabel;     // its first day
        std::vector<double> hours;  // the sums of each choice
    };
    const Case cases[] = {
        // Off: the whole log from its first line, as the limits count it; then months.
        {0,
         {"Ganzes Protokoll (wie die Limits)", "November 2026", "Oktober 2026"},
         73,
         "20.10.",
         {10, 5, 1}},
        {15,
         {"15.12.2026 bis 14.01.2027 (aktuell)", "15.11.2026 bis 14.12.2026",
          "15.10.2026 bis 14.11.2026"},
         31,
         "15.12.",
         {4, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billingDay);
        m.rig.state.billingDay = static_cast<std::uint8_t>(c.billingDay);
        const ui::UsageWindowData data = ui::usageWindowDataOf(m.rig.program, m.guard);
        EXPECT_EQ(static_cast<int>(data.time.perDay.size()), c.days);
        EXPECT_EQ(data.dayLabels.value(0).toStdString(), c.firstLabel);
        std::vector<std::string> periods;
        for (const QString& p : data.periods)
            periods.push_back(p.toStdString());
        EXPECT_EQ(periods, c.periods);
        for (int i = 0; i < static_cast<int>(c.hours.size()); ++i) {
            const ui::UsageWindowData chosen = data.dataOf(i);
            double hours = 0;
            for (const double day : chosen.time.perDay)
                hours += day;
            EXPECT_DOUBLE_EQ(hours, c.hours[static_cast<std::size_t>(i)]) << i;
            EXPECT_TRUE(chosen.time.limitOn) << "every period compares with the limit";
        }
        // The current choice's sum is the limit watch's.
        double hours = 0;
        for (const double day : data.time.perDay)
            hours += day;
        EXPECT_DOUBLE_EQ(hours * 60, static_cast<double>(m.rig.tracker.watch.minutesTotal()));
    }
}

// A contract day of the 15th set in the dialog, a log of last month's second half
// and this month's first: every figure counts the same lines.
TEST(UsageWindow, the_limits_the_budget_berechnen_and_the_window_agree_on_the_period) {
    UsageWindowRig m;
    std::vector<std::string> lines;
    for (int day = 16; day <= 30; day += 2)
        lines.push_back(std::to_string(day) +
                        ".11.2026   08:00:00   09:00:00   01:00 100.00 MByte");
    for (int day = 1; day <= 14; day += 3)
        lines.push_back((day < 10 ? "0" : "") + std::to_string(day) +
                        ".12.2026   08:00:00   09:30:00   01:30 50.00 MByte");
    m.rig.form.logLines.assign(lines);
    m.rig.tick();  // the billing dialog's deferred load: nothing stored
    m.rig.ui.nextShowing([](ModalDialog& shown) {
        auto& dialog = static_cast<BillingDialog&>(shown);
        dialog.billingDayBox.setChecked(true);
        dialog.dayBox.setText("15");
        dialog.okClicked();
    });
    m.rig.program.showBillingDialog();
    EXPECT_EQ(m.rig.settings.value("abrechnungstag"), "15");
    // The tick loaded the limits' stored values (none here): the rig's again.
    m.rig.state.dateText = "14.12.2026";
    m.rig.limits.time.on = true;
    m.rig.program.timeLimitDialog.limit().value = 20;
    m.rig.limits.traffic.on = true;
    m.rig.program.trafficLimitDialog.limit().value = 4096;

    // 16.11. to 14.12.: 8 hours and 800 MByte, then 5 connections of 1:30 and 50 MByte.
    const std::int64_t minutes = 8 * 60 + 5 * 90;
    EXPECT_EQ(m.rig.tracker.watch.minutesTotal(), minutes);
    EXPECT_NEAR(static_cast<double>(m.rig.tracker.watch.trafficTotal()), 1050.0 * 1024, 1e-6);
    m.rig.tracker.showCostFigures();
    EXPECT_EQ(m.rig.form.totalHours.text(), "15.50");
    EXPECT_EQ(m.rig.form.totalTraffic.text(), "1.03 GByte");
    // The period ends today: what is left is today's.
    EXPECT_EQ(dailyBudgetText(m.rig.program), "Tagesbudget: 4:30 h, 2.97 GByte");
    const ui::UsageWindowData data = ui::usageWindowDataOf(m.rig.program, m.guard);
    double hours = 0;
    for (const double day : data.time.perDay)
        hours += day;
    EXPECT_DOUBLE_EQ(hours * 60, static_cast<double>(minutes));
    EXPECT_EQ(data.dayLabels.value(0).toStdString(), "15.11.");
    EXPECT_EQ(data.today, 30);
    EXPECT_TRUE(data.summary.contains(QStringLiteral("Gesamt: 15:30 h")))
        << data.summary.toStdString();
}

TEST(UsageWindow, follows_the_log_while_open_and_reads_on_an_empty_month) {
    UsageWindowRig m;
    m.rig.form.logLines.clear();
    m.rig.limits.time.on = false;
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    QWidget* window = m.window();
    ASSERT_NE(window, nullptr);
    auto* axis = qobject_cast<QValueAxis*>(chart(*window, 0)->axes(Qt::Vertical).at(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_DOUBLE_EQ(axis->max(), 1.0);
    EXPECT_EQ(axis->labelFormat().toStdString(), "%.1f");  // 0.0 0.2 ... not 0 0 0 1 1 1

    m.rig.form.logLines.add("17.12.2026   08:00:00   10:00:00   02:00 5.00 MByte");
    QElapsedTimer waited;
    waited.start();
    double today = 0;
    while (waited.elapsed() < 3000 && today == 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const auto sets =
            qobject_cast<QStackedBarSeries*>(chart(*window, 0)->series().at(0))->barSets();
        today = sets.at(1)->at(16);
    }
    EXPECT_DOUBLE_EQ(today, 2.0);
}

TEST(UsageWindow, exports_the_log_as_csv_and_reports_a_file_it_cannot_write) {
    UsageWindowRig m;
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    const TempDir dir;
    const fs::path path = dir.file("dezember.csv");
    // The user picks the file in the real file dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->selectFile(QString::fromStdString(path.string()));
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own check of the name
    });
    for (auto* button : m.window()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Exportieren (CSV) …")) button->click();
    EXPECT_EQ(fileText(path), logCsv(m.rig.form.logLines.items()));

    // The window's tick may have run under the file dialog and told the rig's limits.
    const std::size_t boxesBefore = m.rig.ui.boxes.size();
    const std::string missing = dir.file("fehlt/dezember.csv");
    ui::usageWindowDataOf(m.rig.program, m.guard).exportCsv(QString::fromStdString(missing));
    ASSERT_EQ(m.rig.ui.boxes.size(), boxesBefore + 1);
    EXPECT_EQ(m.rig.ui.boxes.back().kind, "error");
    EXPECT_EQ(m.rig.ui.boxes.back().text.rfind("Die Datei " + missing +
                                                   " konnte nicht geschrieben "
                                                   "werden: ",
                                               0),
              0u)
        << m.rig.ui.boxes.back().text;
}

// A module that is missing, is no library, or is a library without the window's
// entry point gives one German message naming the file and the reason, and leaves
// the program as it was: the real module opens the window afterwards.
TEST(UsageWindow, a_module_that_cannot_be_loaded_is_reported_and_breaks_nothing) {
    const std::string widgets =
        QLibraryInfo::path(QLibraryInfo::LibrariesPath).toStdString() + "/libQt6Widgets.so.6";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> place;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "No such file or directory"},
        {"not a library", [](const fs::path& file) { std::ofstream(file) << "kein ELF\n"; },
         "file too short"},
        {"another library", [&](const fs::path& file) { fs::create_symlink(widgets, file); },
         "minzaroShowUsageWindowV2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsageWindowRig m;
        const TempDir dir;
        const fs::path file = fs::path(dir.path()) / ui::UsageModule::fileName().toStdString();
        c.place(file);
        ui::UsageModule module({QString::fromStdString(dir.path().string())});
        m.guard.run("StatistikClick",
                    [&] { ui::showUsageWindow(m.rig.program, m.guard, &m.window_, module); });
        ASSERT_EQ(m.rig.ui.boxes.size(), 1u);
        const std::string& text = m.rig.ui.boxes[0].text;
        EXPECT_EQ(text.rfind("Die Statistik kann nicht angezeigt werden: das Modul " +
                                 file.string() + " lässt sich nicht laden (",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(m.window(), nullptr);

        statistikAction(m.window_)->trigger();
        EXPECT_EQ(m.rig.ui.boxes.size(), 1u);
        ASSERT_NE(m.window(), nullptr);
        EXPECT_TRUE(m.window()->isVisible());
    }
}

namespace {

// The rig's month with a connection under way since 20:00 of the 17th: 1:15 h and
// 1.25 GByte so far. The tick opened it from the clock; the limits are the rig's, the
// tariff 2.5 cents a minute at any hour.
void connectAt2000(UsageWindowRig& m) {
    std::vector<std::pair<std::string, std::string>> tariff = {
        {"aktiv1", "1"}, {"zeit_von1", "00:00"}, {"zeit_bis1", "00:00"}, {"preis1", "2.5"}};
    for (int column = 1; column <= 7; ++column)
        tariff.emplace_back("wt1-" + std::to_string(column), "1");
    m.rig.settings.write(tariff);
    m.rig.clock.set("17.12.2026", "20:00:00");
    m.rig.goOnline();
    ASSERT_EQ(m.rig.state.entryOpen, 1);
    m.rig.limits.time.on = true;
    m.rig.program.timeLimitDialog.limit().value = 20;
    m.rig.limits.traffic.on = true;
    m.rig.program.trafficLimitDialog.limit().value = 4096;
    m.rig.clock.set("17.12.2026", "21:15:00");
    m.rig.tick();
    m.rig.state.clockHours = 1;
    m.rig.state.clockMinutes = 15;
    m.rig.state.trafficTotal = 1.25L * 1024 * 1024;
}

double todaysBar(QWidget& window, int chartIndex) {
    const auto sets =
        qobject_cast<QStackedBarSeries*>(chart(window, chartIndex)->series().at(0))->barSets();
    return sets.at(1)->at(16);
}

// Runs the event loop until done() holds, at most for the time given.
template <typename Done>
bool waitUntil(int milliseconds, Done done) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        if (done()) return true;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

}  // namespace

// The log holds 10:15 h and 2.51 GByte up to the 16th; with the connection under way
// every figure of the window counts 11:30 h and 3.76 GByte.
TEST(UsageWindow, the_connection_under_way_counts_in_todays_bar_every_sentence_and_the_estimate) {
    UsageWindowRig m;
    connectAt2000(m);
    const ui::UsageWindowData data = ui::usageWindowDataOf(m.rig.program, m.guard);
    EXPECT_DOUBLE_EQ(data.time.perDay.at(16), 1.25);
    EXPECT_EQ(data.traffic.unit.toStdString(), "GByte");
    EXPECT_NEAR(data.traffic.perDay.at(16), 1.25, 1e-9);
    // 690 minutes in 17 days: about 20:58 h by the 31st, past the 20 hours.
    EXPECT_NEAR(data.time.estimate, 690.0 / 60 * 31 / 17, 1e-9);
    const QString& summary = data.summary;
    for (const char* part : {
             "Durchschnitt pro Tag: 0:40 h, über den ganzen Monat 0:22 h.",
             // 690 minutes at 2.5 cents, and that share of the month at this pace.
             "Gesamt mit der laufenden Verbindung: 11:30 h, 3.76 GByte, Betrag 17.25.",
             "Schätzung bis Monatsende: 20:58 h, 6.86 GByte, Betrag 31.46.",
             // 4096 MByte less 3851.30 over the 15 days left, today included.
             "Tagesbudget: 0:34 h, 16.31 MByte.",
             // The traffic reaches its limit first: 4096 / (3851.30 / 17) is 18.08 days.
             "Limit voraussichtlich erreicht am 19.12.",
         }) {
        EXPECT_TRUE(summary.contains(QString::fromUtf8(part))) << part << "\n"
                                                               << summary.toStdString();
    }
    EXPECT_EQ(data.time.title.toStdString(),
              "Online-Zeit (Limit voraussichtlich erreicht am 30.12.)");
    EXPECT_EQ(data.traffic.title.toStdString(),
              "Traffic (Limit voraussichtlich erreicht am 19.12.)");
    // What the tray's tooltip says of the budget counts it too.
    EXPECT_EQ(dailyBudgetText(m.rig.program), "Tagesbudget: 0:34 h, 16.31 MByte");
}

// A window opened before connecting takes the connection in as soon as it opens, then
// follows it every ten seconds of the clock, not every second.
TEST(UsageWindow, an_open_window_follows_the_connection_under_way_every_ten_seconds) {
    UsageWindowRig m;
    m.rig.clock.set("17.12.2026", "20:00:00");
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    QWidget* window = m.window();
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(todaysBar(*window, 1), 0.0);

    m.rig.connection.dialConnections = 1;
    ASSERT_TRUE(waitUntil(3000, [&] { return m.rig.state.entryOpen; }));
    m.rig.state.trafficTotal = 300.0L * 1024;
    m.rig.clock.set("17.12.2026", "20:00:10");
    // The rig's limit of 4096 MByte puts the axis in GByte.
    const auto shows = [&](double mbyte) {
        return std::abs(todaysBar(*window, 1) - mbyte / 1024) < 1e-9;
    };
    EXPECT_TRUE(waitUntil(3000, [&] { return shows(300); })) << todaysBar(*window, 1);

    // Within the same ten seconds the window keeps what it shows.
    m.rig.state.trafficTotal = 400.0L * 1024;
    m.rig.clock.set("17.12.2026", "20:00:19");
    EXPECT_FALSE(waitUntil(2500, [&] { return shows(400); }));
    m.rig.clock.set("17.12.2026", "20:00:20");
    EXPECT_TRUE(waitUntil(3000, [&] { return shows(400); })) << todaysBar(*window, 1);
}

// The traffic axis is in MByte below 1 GByte and in GByte from 1 GByte on, whatever
// reaches that high: the bars' sum, the estimate or the limit.
TEST(UsageWindow, the_traffic_axis_turns_to_gbyte_at_one_gbyte) {
    struct Case {
        const char* traffic;  // of the one line, on the month's last day
        int limitMByte;       // 0: off
        const char* unit;
        double bar;
    };
    const Case cases[] = {
        {"512.00 KByte", 0, "MByte", 0.5},      {"1023.99 MByte", 0, "MByte", 1023.99},
        {"1.00 GByte", 0, "GByte", 1.0},        {"2.50 GByte", 0, "GByte", 2.5},
        {"100.00 MByte", 1023, "MByte", 100.0}, {"100.00 MByte", 2048, "GByte", 100.0 / 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traffic + std::string(" ") + std::to_string(c.limitMByte));
        UsageWindowRig m;
        m.rig.state.dateText = "31.12.2026";  // the estimate is what is used
        m.rig.form.logLines.assign(
            {std::string("31.12.2026   08:00:00   09:00:00   01:00 ") + c.traffic});
        m.rig.limits.traffic.on = c.limitMByte > 0 ? 1 : 0;
        m.rig.program.trafficLimitDialog.limit().value = c.limitMByte;
        const ui::UsageWindowData data = ui::usageWindowDataOf(m.rig.program, m.guard);
        EXPECT_EQ(data.traffic.unit.toStdString(), c.unit);
        EXPECT_NEAR(data.traffic.perDay.back(), c.bar, 1e-9);
    }
}

TEST(UsageWindow, an_earlier_period_is_drawn_against_the_limit) {
    UsageWindowRig m;
    m.rig.form.logLines.add("20.11.2026   08:00:00   09:00:00   01:00 10.00 MByte");
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    auto* choice = m.window()->findChild<QComboBox*>(QStringLiteral("Zeitraum"));
    ASSERT_EQ(choice->itemText(1).toStdString(), "November 2026");
    choice->setCurrentIndex(1);
    emit choice->activated(1);
    for (const int index : {0, 1}) {
        QChart* shown = chart(*m.window(), index);
        EXPECT_EQ(seriesNames(shown), (std::vector<std::string>{"", "Limit"}))
            << "no estimate for a month that is over";
    }
    auto* limit = qobject_cast<QLineSeries*>(chart(*m.window(), 1)->series().at(1));
    EXPECT_DOUBLE_EQ(limit->at(0).y(), 4.0);  // 4096 MByte on a GByte axis
}

// Leaves pictures of the window in the folder MINZARO_SCREENSHOTS names, for the
// README: a month of data, an empty month, a log of several months with a billing
// day, and a month with a connection under way. scripts/screenshot-statistik.sh runs it under Xvfb.
TEST(UsageWindow, DISABLED_screenshot) {
    const QString folder = qEnvironmentVariable("MINZARO_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "MINZARO_SCREENSHOTS names no folder";
    struct Picture {
        const char* file;
        std::function<void(UsageWindowRig&)> log;
        int period = 0;
    };
    // Three months of evenings, the last one up to today, the 17th.
    const auto threeMonths = [](UsageWindowRig& m) {
        Rig& rig = m.rig;
        std::vector<std::string> lines;
        const char* months[] = {"10", "11", "12"};
        for (int m = 0; m < 3; ++m) {
            for (int day = 2; day <= 28; day += 3) {
                char line[96];
                std::snprintf(line, sizeof line,
                              "%02d.%s.2026   19:00:00   20:%02d:00   01:%02d %d.00 MByte", day,
                              months[m], (day * 7) % 60, (day * 7) % 60, 40 + day * 5);
                if (m < 2 || day <= 17) lines.emplace_back(line);
            }
        }
        rig.form.logLines.assign(lines);
    };
    const Picture pictures[] = {
        {"statistik.png", [](UsageWindowRig&) {}},
        {"statistik-leer.png", [](UsageWindowRig& m) { m.rig.form.logLines.clear(); }},
        {"statistik-monate.png", threeMonths},
        {"statistik-zeitraum.png",
         [&](UsageWindowRig& m) {
             threeMonths(m);
             m.rig.state.billingDay = 15;
         },
         1},
        {"statistik-verbindung.png", [](UsageWindowRig& m) { connectAt2000(m); }},
    };
    for (const Picture& picture : pictures) {
        UsageWindowRig m;
        picture.log(m);
        ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
        if (picture.period > 0) {
            auto* choice = m.window()->findChild<QComboBox*>(QStringLiteral("Zeitraum"));
            choice->setCurrentIndex(picture.period);
            emit choice->activated(picture.period);
        }
        m.window()->resize(900, 700);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(m.window()->grab().save(folder + "/" + picture.file));
    }
}

}  // namespace minzaro::test
