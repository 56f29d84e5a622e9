#include "ui/statistik/UsageWindow.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedBarSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <type_traits>

namespace minzaro::ui {

namespace {

QLineSeries* line(const QString& name, const QColor& color, Qt::PenStyle style) {
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(color);
    pen.setWidth(2);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

// One axis in one unit for everything: each day's bar is the sum so far, its
// upper part that day's own use, so that the bars, the limit and the estimate
// compare at a glance.
QChart* chartOf(const UsageChart& m, const QStringList& dayLabels, int today) {
    auto* chart = new QChart;
    chart->setTitle(m.title);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* before = new QBarSet(QStringLiteral("Summe bis zum Vortag"));
    before->setColor(QColor(0x9e, 0xc5, 0xe8));
    auto* ofDay = new QBarSet(QStringLiteral("Verbrauch des Tages"));
    ofDay->setColor(QColor(0x1f, 0x6f, 0xb5));
    const int days = static_cast<int>(m.perDay.size());
    const int passed = std::clamp(today, 0, days);
    double running = 0;
    for (int d = 0; d < days; ++d) {
        const double day = d < passed ? m.perDay[static_cast<std::size_t>(d)] : 0;
        *before << (d < passed ? running : 0);
        *ofDay << day;
        running += day;
    }
    auto* bars = new QStackedBarSeries;
    bars->append(before);
    bars->append(ofDay);
    chart->addSeries(bars);

    std::vector<QLineSeries*> lines;
    if (passed < days && passed > 0) {
        auto* estimate =
            line(QStringLiteral("Schätzung bis zum Ende"), QColor(0x6a, 0x6a, 0x6a), Qt::DashLine);
        estimate->append(passed - 1, running);
        estimate->append(days - 1, std::max(m.estimate, running));
        lines.push_back(estimate);
    }
    if (m.limitOn) {
        auto* limit = line(QStringLiteral("Limit"), QColor(0xc0, 0x20, 0x20), Qt::SolidLine);
        limit->append(0, m.limit);
        limit->append(std::max(days - 1, 0), m.limit);
        lines.push_back(limit);
    }

    // A month's days each get their label. Over a longer span a label per day
    // would be shortened to "...": every seventh day is labelled instead, on an
    // axis of day numbers where bars and lines stand at 0, 1, 2, ...
    constexpr int kAllLabels = 31;
    auto label = [&dayLabels](int d) {
        return d < dayLabels.size() ? dayLabels.at(d) : QString::number(d + 1);
    };
    QAbstractAxis* axisX = nullptr;
    if (days <= kAllLabels) {
        auto* categories = new QBarCategoryAxis;
        for (int d = 0; d < days; ++d)
            categories->append(label(d));
        axisX = categories;
    } else {
        auto* weeks = new QCategoryAxis;
        weeks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        weeks->setRange(-0.5, days - 0.5);
        for (int d = 0; d < days; d += 7)
            weeks->append(label(d), d);
        axisX = weeks;
    }
    QFont small = axisX->labelsFont();
    small.setPixelSize(9);
    axisX->setLabelsFont(small);
    axisX->setLabelsAngle(-90);
    chart->addAxis(axisX, Qt::AlignBottom);
    bars->attachAxis(axisX);

    auto* axisY = new QValueAxis;
    // The unit alone: the legend tells what is summed and what is the day's.
    axisY->setTitleText(m.unit);
    const double top = std::max({running, m.estimate, m.limitOn ? m.limit : 0.0});
    // An empty month still gets a scale that reads: 0 to 1 in tenths.
    axisY->setRange(0, top > 0 ? top * 1.1 : 1);
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(axisY->max() <= 10 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    bars->attachAxis(axisY);
    for (QLineSeries* series : lines) {
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    return chart;
}

}  // namespace

UsageWindow::UsageWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Statistik"));
    setWindowTitle(QStringLiteral("Statistik"));
    auto* layout = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    auto* periodLabel = new QLabel(QStringLiteral("&Zeitraum:"), this);
    periods_ = new QComboBox(this);
    periods_->setObjectName(QStringLiteral("Zeitraum"));
    periods_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    periodLabel->setBuddy(periods_);
    choice->addWidget(periodLabel);
    choice->addWidget(periods_);
    choice->addStretch();
    layout->addLayout(choice);
    connect(periods_, &QComboBox::activated, this, [this](int index) {
        data_.guarded("StatistikZeitraum", [this, index] {
            if (data_.dataOf) refresh(data_.dataOf(index));
        });
    });
    timeChart_ = new QChartView(this);
    trafficChart_ = new QChartView(this);
    for (QChartView* view : {timeChart_, trafficChart_}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(820, 260);
        layout->addWidget(view);
    }
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Zusammenfassung"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exportButton = new QPushButton(QStringLiteral("&Exportieren (CSV) …"), this);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { data_.guarded("StatistikExportDatei", [this] { chooseExportFile(); }); });
    buttons->addWidget(exportButton);
    auto* closeButton = new QPushButton(QStringLiteral("&Schließen"), this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // While shown, the window follows the log: a connection that ends, a new day,
    // changed limits, and every ten seconds the connection under way. Asking costs a
    // few comparisons; the figures are worked out again only when the revision says so.
    follow_ = new QTimer(this);
    follow_->setInterval(1000);
    connect(follow_, &QTimer::timeout, this, [this] {
        if (!data_.revisionNow || !data_.dataOf) return;
        data_.guarded("StatistikFolgen", [this] {
            if (data_.revisionNow() != data_.revision) refresh(data_.dataOf(data_.shownPeriod));
        });
    });
}

void UsageWindow::showEvent(QShowEvent* event) {
    follow_->start();
    QWidget::showEvent(event);
}

void UsageWindow::hideEvent(QHideEvent* event) {
    follow_->stop();  // closed, it wakes nobody
    QWidget::hideEvent(event);
}

void UsageWindow::refresh(const UsageWindowData& data) {
    data_ = data;
    for (auto [view, chart] :
         {std::pair{timeChart_, &data_.time}, std::pair{trafficChart_, &data_.traffic}}) {
        QChart* old = view->chart();
        view->setChart(chartOf(*chart, data_.dayLabels, data_.today));
        delete old;
    }
    summary_->setText(data_.summary);
    const QSignalBlocker quiet(periods_);
    periods_->clear();
    periods_->addItems(data_.periods);
    periods_->setCurrentIndex(data_.shownPeriod);
}

void UsageWindow::chooseExportFile() {
    const QString suggested = QStringLiteral("minzaro-%1.csv")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Protokoll exportieren"), suggested,
                                     QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    if (path.isEmpty()) return;
    data_.exportCsv(path);
}

}  // namespace minzaro::ui

// The program's guard catches whatever the window's code throws, so no exception
// leaves the module by unwinding through the program's frames unseen.
void minzaroShowUsageWindowV2(QWidget* mainWindow, const minzaro::ui::UsageWindowData& data) {
    static_assert(
        std::is_same_v<decltype(&minzaroShowUsageWindowV2), minzaro::ui::ShowUsageWindow>);
    data.guarded("StatistikFenster", [&] {
        using minzaro::ui::UsageWindow;
        auto* window = mainWindow->findChild<UsageWindow*>(QStringLiteral("Statistik"));
        if (window == nullptr) window = new UsageWindow(mainWindow);
        window->refresh(data);
        window->show();
        window->raise();
        window->activateWindow();
    });
}
