#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// What the program hands the "Statistik" window's module, which it loads the first
// time the window is asked for. Plain Qt and std types only: the module links none
// of the program's code and needs none of its symbols.
namespace minzaro::ui {

// One measure of the shown days in the chart's unit: per day, the limit (none while
// it is off; an earlier period shows today's) and the estimate at the shown days' end
// (none for a period that is over).
struct UsageChart {
    QString title;
    QString unit;
    std::vector<double> perDay;
    bool limitOn = false;
    double limit = 0;
    double estimate = 0;
};

struct UsageWindowData {
    UsageChart time;
    UsageChart traffic;
    QStringList dayLabels;  // "15.12." for each shown day
    int today = 1;          // how many of the shown days the running sums reach
    QString summary;
    // The choices of days the log holds, the current first ("Dezember 2026", or a
    // billing period "15.11.2026 bis 14.12.2026"), and which one these figures show.
    QStringList periods;
    int shownPeriod = 0;
    // Changes whenever anything the figures come from changes: the log, the day,
    // the limits, the billing day.
    QString revision;
    // What changes the figures right now; cheap, asked once a second while shown.
    std::function<QString()> revisionNow;
    // The figures of one of the choices, worked out anew.
    std::function<UsageWindowData(int period)> dataOf;
    // Writes the log as CSV into the chosen file and reports its own failures.
    std::function<void(const QString& path)> exportCsv;
    // Runs one of the window's handlers under the program's standard error display.
    std::function<void(const char* handler, const std::function<void()>& work)> guarded;
};

// The module's one entry point: shows the window of this main window, made at the
// first call and refreshed with the data at every later one. The version in its
// name changes with this header, so that a module built against another layout is
// refused when it is looked up rather than misread.
using ShowUsageWindow = void (*)(QWidget* mainWindow, const UsageWindowData& data);
inline constexpr char kShowUsageWindowSymbol[] = "minzaroShowUsageWindowV2";

}  // namespace minzaro::ui
