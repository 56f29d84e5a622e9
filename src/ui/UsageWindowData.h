#pragma once

#include <QString>
#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// What the program hands the "Statistik" window's module, which it loads the first
// time the window is asked for. Plain Qt and std types only: the module links none
// of the program's code and needs none of its symbols.
namespace minzaro::ui {

// One measure of the month in the chart's unit: per day from the 1st, the month's
// limit (none while it is off) and the estimate at the month's end.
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
    int today = 1;  // the day of the month the running sums reach
    QString summary;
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
inline constexpr char kShowUsageWindowSymbol[] = "minzaroShowUsageWindowV1";

}  // namespace minzaro::ui
