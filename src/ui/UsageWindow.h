#pragma once

#include <QLabel>
#include <QWidget>

#include "ui/UsageWindowData.h"

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace minzaro::ui {

// "Statistik": the month day by day, online time and traffic as bars, their running
// sums against the limits, and the estimate to the month's end at today's average.
// It shows the figures it was last given; the menu entry brings them up to date.
// Built into the module of its own, so that Qt Charts is mapped only once a user
// opens it.
class UsageWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsageWindow(QWidget* parent);

    // Draws these figures and keeps the program's callbacks for the export.
    void refresh(const UsageWindowData& data);

private:
    void chooseExportFile();

    UsageWindowData data_;
    QChartView* timeChart_ = nullptr;
    QChartView* trafficChart_ = nullptr;
    QLabel* summary_ = nullptr;
};

}  // namespace minzaro::ui

extern "C" Q_DECL_EXPORT void minzaroShowUsageWindowV1(QWidget* mainWindow,
                                                       const minzaro::ui::UsageWindowData& data);
