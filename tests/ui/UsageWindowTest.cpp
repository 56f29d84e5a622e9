/*
 * Opens the statistics window over a fixed December log and compares its charts, summary and CSV
 * export with figures worked out from that log. The window comes from a module loaded at run time,
 * so the tests reach it through the main window's children and generic Qt types. Opening goes
 * through the menu action or showUsageWindow(), and failures are read from the boxes the rig
 * notes. One test puts unusable files in the module's place to see that the failure is told once
 * and the menu still works.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "ui/UsageModule.h"
#include "ui/UsageWindowDataOf.h"
#include "ui/unit1.h"
#include "usage/LogCsv.h"

namespace minzaro::test {

namespace {

namespace fs = std::filesystem;

// The members are built before the constructor's body runs, so the main window already exists when
// the log and limits are filled in. It is declared last and so destroyed first, while the rig and
// the guard it uses still live.
struct UsageWindowRig {
    UsageWindowRig() {
        // This date is today for the charts: sums stop at the 17th and the estimate divides by 17
        // days.
        rig.state.DateText = "17.12.2026";
        // The times add up to 90 + 75 + 45 + 30 + 150 + 180 + 45 = 615 minutes, or 10.25 h, which
        // the checks below rely on. The 5th has two rows, to be added into one bar, and the
        // traffic mixes KByte, MByte and GByte so that units must be converted. A changed row
        // changes the expected figures.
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

    // The window lives in the loaded module, so it is found by its name alone.
    [[nodiscard]] QWidget* window() {
        // Gives null until the window has been opened; a caller checks this before using it.
        return window_.findChild<QWidget*>(QStringLiteral("Statistik"));
    }

    Rig rig;
    HandlerGuard guard{rig.ui};
    ui::MainWindow window_{rig.program, guard};
};

// Texts are compared with their ampersands, since QAction keeps the mnemonic mark in text(). Null
// means that the menu or the entry is not there.
QAction* statistikAction(QMainWindow& window) {
    for (QAction* menu : window.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("&Optionen")) continue;
        for (QAction* action : menu->menu()->actions())
            if (action->text() == QStringLiteral("&Statistik")) return action;
    }
    return nullptr;
}

// Index 0 is the time chart and 1 the traffic chart. The window must be open, as the index is not
// checked here.
QChart* chart(QWidget& window, int index) {
    return window.findChildren<QChartView*>().at(index)->chart();
}

std::vector<std::string> seriesNames(QChart* chart) {
    std::vector<std::string> names;
    for (QAbstractSeries* series : chart->series())
        names.push_back(series->name().toStdString());
    return names;
}

// Binary mode keeps the line ends as written, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(UsageWindow, opens_from_the_options_menu_with_the_month_day_by_day) {
    UsageWindowRig m;
    QAction* action = statistikAction(m.window_);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "&Statistik");
    action->trigger();
    // A module that failed to load would have left a box, so an empty list shows the opening went
    // through.
    ASSERT_EQ(m.rig.ui.texts(), std::vector<std::string>{});
    QWidget* window = m.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Statistik");

    QChart* time = chart(*window, 0);
    EXPECT_EQ(seriesNames(time),
              (std::vector<std::string>{"", "Summe", "Schätzung Monatsende", "Limit"}));
    auto* bars = qobject_cast<QBarSeries*>(time->series().at(0))->barSets().at(0);
    // One bar for each day of December, at index day - 1: the 5th is index 4, with 45 + 30 minutes
    // making 1.25 h.
    ASSERT_EQ(bars->count(), 31);
    EXPECT_DOUBLE_EQ(bars->at(0), 1.5);   // 1 December: 1:30
    EXPECT_DOUBLE_EQ(bars->at(4), 1.25);  // two connections on the 5th
    EXPECT_DOUBLE_EQ(bars->at(17), 0.0);  // tomorrow
    auto* limit = qobject_cast<QLineSeries*>(time->series().at(3));
    EXPECT_DOUBLE_EQ(limit->at(0).y(), 20.0);
    // 10:15 h in 17 days make about 18:42 h over the 31 days of December.
    auto* estimate = qobject_cast<QLineSeries*>(time->series().at(2));
    EXPECT_NEAR(estimate->at(1).y(), 615.0 / 60 * 31 / 17, 0.01);
    auto* sum = qobject_cast<QLineSeries*>(time->series().at(1));
    EXPECT_EQ(sum->count(), 17);  // up to today
    // The line adds up day by day, so its last point, index 16 for the 17th, holds the whole 615
    // minutes.
    EXPECT_NEAR(sum->at(16).y(), 615.0 / 60, 1e-9);

    QChart* traffic = chart(*window, 1);
    auto* trafficBars = qobject_cast<QBarSeries*>(traffic->series().at(0))->barSets().at(0);
    EXPECT_NEAR(trafficBars->at(11), 800.0, 1e-6);  // MByte on the 12th
    const QString summary = window->findChild<QLabel*>()->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Durchschnitt pro Tag: ")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Gesamt: 10.25 h"))) << summary.toStdString();

    // Chosen again, the window shows the log as it stands now, in the same window.
    m.rig.state.TrafficLimitOn = 0;
    action->trigger();
    EXPECT_EQ(m.window(), window);
    // findChild() returns a single match, so the count is needed to rule out a second window of
    // the same name.
    EXPECT_EQ(m.window_.findChildren<QWidget*>(QStringLiteral("Statistik")).size(), 1);
    // With the traffic limit off, its line must be gone from the redrawn chart.
    EXPECT_EQ(seriesNames(chart(*window, 1)),
              (std::vector<std::string>{"", "Summe", "Schätzung Monatsende"}));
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
        // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
        // possible, and as the function is virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own check of the name
    });
    // click() returns only once the file dialog has closed, which is why the timer that answers it
    // is set beforehand.
    for (auto* button : m.window()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Exportieren (CSV) …")) button->click();
    EXPECT_EQ(fileText(path), logCsv(m.rig.form.Memo1.items()));

    // The window's tick may have run under the file dialog and told the rig's limits.
    const std::size_t boxesBefore = m.rig.ui.boxes.size();
    // The folder "fehlt" is never created, so the file cannot be opened for writing.
    const std::string missing = dir.file("fehlt/dezember.csv");
    ui::usageWindowDataOf(m.rig.program, m.guard).exportCsv(QString::fromStdString(missing));
    ASSERT_EQ(m.rig.ui.boxes.size(), boxesBefore + 1);
    EXPECT_EQ(m.rig.ui.boxes.back().kind, "error");
    // rfind() from position 0 finds the text only at the very start, so this tests the beginning;
    // the system's reason after the colon is left open.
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
    // Each case fails at a different stage: no file to open, a file of 9 bytes that is too short
    // for an ELF header, and a real library that loads but lacks the entry point, whose name must
    // then appear in the message.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "No such file or directory"},
        {"not a library", [](const fs::path& file) { std::ofstream(file) << "kein ELF\n"; },
         "file too short"},
        {"another library", [&](const fs::path& file) { fs::create_symlink(widgets, file); },
         "minzaroShowUsageWindowV1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsageWindowRig m;
        const TempDir dir;
        const fs::path file = fs::path(dir.path()) / ui::UsageModule::fileName().toStdString();
        c.place(file);
        // The temporary folder is the one place given to this module to search, so an installed
        // copy cannot stand in for the file placed there.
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

        // The menu action is not handed the local module, so it loads the real one; the count of
        // boxes staying at 1 shows that nothing more went wrong.
        statistikAction(m.window_)->trigger();
        EXPECT_EQ(m.rig.ui.boxes.size(), 1u);
        ASSERT_NE(m.window(), nullptr);
        EXPECT_TRUE(m.window()->isVisible());
    }
}

// Leaves a picture of the window where MINZARO_SCREENSHOT says, for the README:
// scripts/screenshot-statistik.sh runs it under Xvfb.
TEST(UsageWindow, DISABLED_screenshot) {
    // GoogleTest leaves out tests named DISABLED_ unless told to run them, and without a path this
    // one skips itself even then.
    const QString path = qEnvironmentVariable("MINZARO_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "MINZARO_SCREENSHOT names no file";
    UsageWindowRig m;
    ui::showUsageWindow(m.rig.program, m.guard, &m.window_);
    m.window()->resize(860, 660);
    // The window has just been shown and resized; these rounds let the waiting layout and paint
    // events run before the picture is taken.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(m.window()->grab().save(path));
}

}  // namespace minzaro::test
