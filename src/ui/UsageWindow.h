#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace minzaro::ui {

// "Statistik": the month day by day, online time and traffic as bars, their running
// sums against the limits, and the estimate to the month's end at today's average.
// It shows the log as it stood when it was opened; the menu entry brings it up to date.
class UsageWindow : public QWidget {
    Q_OBJECT
public:
    UsageWindow(Program& program, HandlerGuard& guard, QWidget* parent);

    // Draws the log and the limits as they stand now.
    void refresh();
    // Writes the log as CSV; throws std::runtime_error when the file cannot be written.
    void exportTo(const QString& path);

private:
    void chooseExportFile();

    Program& program_;
    HandlerGuard& guard_;
    QChartView* timeChart_ = nullptr;
    QChartView* trafficChart_ = nullptr;
    QLabel* summary_ = nullptr;
};

// "&Statistik" of the "&Optionen" menu: shows the window, made once per main window.
void showUsageWindow(Program& program, HandlerGuard& guard, QWidget* mainWindow);

}  // namespace minzaro::ui
