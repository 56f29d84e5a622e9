/*
 * Draws the month's online time and traffic as two charts with a summary below, and offers the
 * log's export. The exported function finds or creates the window under the main window, hands it
 * the data and brings it to the front. refresh() keeps a copy of that data and builds both charts
 * anew with chartOf(). The buttons later use the callbacks in that copy, so refresh() has to come
 * before a click.
 */
#include "ui/UsageWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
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

// Bars per day on the left axis; the running sum, the limit and the estimate on
// the right, since a month's limit dwarfs any one day.
QChart* chartOf(const UsageChart& m, int today) {
    auto* chart = new QChart;
    chart->setTitle(m.title);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto* bars = new QBarSet(QStringLiteral("pro Tag"));
    QStringList days;
    for (std::size_t i = 0; i < m.perDay.size(); ++i) {
        *bars << m.perDay[i];
        days << QString::number(i + 1);
    }
    auto* barSeries = new QBarSeries;
    barSeries->append(bars);
    chart->addSeries(barSeries);

    // Points sit at the bar's index, the day minus one: with 30 days and today 10, the sum covers
    // 0 to 9 and the estimate runs from 9 to 29. A today past the month's end stops at the last
    // bar.
    const int last = static_cast<int>(m.perDay.size()) - 1;
    auto* sum = line(QStringLiteral("Summe"), QColor(0x1f, 0x6f, 0xb5), Qt::SolidLine);
    double running = 0;
    for (int d = 0; d < std::min(today, last + 1); ++d) {
        running += m.perDay[static_cast<std::size_t>(d)];
        sum->append(d, running);
    }
    auto* estimate =
        line(QStringLiteral("Schätzung Monatsende"), QColor(0x6a, 0x6a, 0x6a), Qt::DashLine);
    estimate->append(std::min(today, last + 1) - 1, running);
    // An estimate below what is already used is raised to the running sum, so the dashed line
    // never falls.
    estimate->append(last, std::max(m.estimate, running));
    std::vector<QLineSeries*> totals{sum, estimate};
    if (m.limitOn) {
        auto* limit = line(QStringLiteral("Limit"), QColor(0xc0, 0x20, 0x20), Qt::SolidLine);
        limit->append(0, m.limit);
        limit->append(last, m.limit);
        totals.push_back(limit);
    }

    auto* axisX = new QBarCategoryAxis;
    axisX->append(days);
    // Two-digit days must fit a month's 31 columns, or the axis shortens them to "...".
    QFont small = axisX->labelsFont();
    small.setPixelSize(9);
    axisX->setLabelsFont(small);
    chart->addAxis(axisX, Qt::AlignBottom);
    barSeries->attachAxis(axisX);

    auto* axisDay = new QValueAxis;
    axisDay->setTitleText(m.unit + QStringLiteral(" pro Tag"));
    axisDay->setLabelFormat(QStringLiteral("%.1f"));
    const double dayMax =
        m.perDay.empty() ? 0 : *std::max_element(m.perDay.begin(), m.perDay.end());
    // With no use at all the range is 0 to 1 rather than empty; a busiest day of 8 gives 9.2
    // before the rounding to nice numbers.
    axisDay->setRange(0, dayMax > 0 ? dayMax * 1.15 : 1);
    axisDay->applyNiceNumbers();
    chart->addAxis(axisDay, Qt::AlignLeft);
    barSeries->attachAxis(axisDay);

    auto* axisMonth = new QValueAxis;
    axisMonth->setTitleText(m.unit + QStringLiteral(" im Monat"));
    axisMonth->setLabelFormat(QStringLiteral("%.0f"));
    // A limit that is off stays out of the scale; a sum of 20, an estimate of 60 and a limit of
    // 100 give 110 before rounding.
    const double monthMax = std::max({running, m.estimate, m.limitOn ? m.limit : 0.0});
    axisMonth->setRange(0, monthMax > 0 ? monthMax * 1.1 : 1);
    axisMonth->applyNiceNumbers();
    chart->addAxis(axisMonth, Qt::AlignRight);
    for (QLineSeries* series : totals) {
        // Qt Charts attaches a series only to axes of the same chart, so the series is added
        // first.
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisMonth);
    }
    return chart;
}

}  // namespace

UsageWindow::UsageWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Statistik"));
    setWindowTitle(QStringLiteral("Statistik"));
    auto* layout = new QVBoxLayout(this);
    timeChart_ = new QChartView(this);
    trafficChart_ = new QChartView(this);
    for (QChartView* view : {timeChart_, trafficChart_}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(820, 260);
        layout->addWidget(view);
    }
    summary_ = new QLabel(this);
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
}

void UsageWindow::refresh(const UsageWindowData& data) {
    // The caller's data may be a temporary, while the buttons need the callbacks long after this
    // call.
    data_ = data;
    for (auto [view, chart] :
         {std::pair{timeChart_, &data_.time}, std::pair{trafficChart_, &data_.traffic}}) {
        QChart* old = view->chart();
        // setChart() hands the previous chart back to the caller, so it is deleted here, once the
        // view no longer shows it.
        view->setChart(chartOf(*chart, data_.today));
        delete old;
    }
    summary_->setText(data_.summary);
}

void UsageWindow::chooseExportFile() {
    const QString suggested = QStringLiteral("minzaro-%1.csv")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Protokoll exportieren"), suggested,
                                     QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty()) return;
    data_.exportCsv(path);
}

}  // namespace minzaro::ui

// The program's guard catches whatever the window's code throws, so no exception
// leaves the module by unwinding through the program's frames unseen.
void minzaroShowUsageWindowV1(QWidget* mainWindow, const minzaro::ui::UsageWindowData& data) {
    // The loader casts the looked-up address to this pointer type unchecked, so a signature that
    // drifts from the header must stop the build.
    static_assert(
        std::is_same_v<decltype(&minzaroShowUsageWindowV1), minzaro::ui::ShowUsageWindow>);
    data.guarded("StatistikFenster", [&] {
        using minzaro::ui::UsageWindow;
        // The name set in the constructor finds the window again: closing only hides it, and the
        // main window owns it as its parent.
        auto* window = mainWindow->findChild<UsageWindow*>(QStringLiteral("Statistik"));
        if (window == nullptr) window = new UsageWindow(mainWindow);
        window->refresh(data);
        window->show();
        window->raise();
        window->activateWindow();
    });
}
