#pragma once

#include <QLabel>
#include <QWidget>

#include "ui/statistik/UsageWindowData.h"

QT_BEGIN_NAMESPACE
class QChartView;
class QComboBox;
class QTimer;
QT_END_NAMESPACE

namespace minzaro::ui {

// "Statistik": the days the limits count (or an earlier period or month of the log),
// online time and traffic day by day as the running sum with each day's share,
// against the limits and the estimate to the end at today's average, all on one
// axis. It follows the log while it is shown.
// Built into the module of its own, so that Qt Charts is mapped only once a user
// opens it.
class UsageWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsageWindow(QWidget* parent);

    // Draws these figures and keeps the program's callbacks for the export.
    void refresh(const UsageWindowData& data);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void chooseExportFile();

    UsageWindowData data_;
    QChartView* timeChart_ = nullptr;
    QChartView* trafficChart_ = nullptr;
    QLabel* summary_ = nullptr;
    QComboBox* periods_ = nullptr;
    QTimer* follow_ = nullptr;
};

}  // namespace minzaro::ui

extern "C" Q_DECL_EXPORT void minzaroShowUsageWindowV2(QWidget* mainWindow,
                                                       const minzaro::ui::UsageWindowData& data);
