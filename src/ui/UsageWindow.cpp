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
#include <QSaveFile>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <stdexcept>

#include "model/TrafficText.h"
#include "usage/DailyUsage.h"
#include "usage/LogCsv.h"
#include "usage/MonthFigures.h"
#include "usage/UsageTexts.h"

namespace minzaro::ui {

namespace {

constexpr long double kMinutesPerHour = 60;
constexpr long double kKByteInMByte = 1024;
constexpr long double kBytesInMByte = 1024.0L * 1024.0L;

// One measure of the month: per-day values, the month's limit (none while it is
// off) and the estimate at the month's end, all in the chart's unit.
struct Measure {
    QString title;
    QString unit;
    std::vector<double> perDay;
    bool limitOn = false;
    double limit = 0;
    double estimate = 0;
};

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
QChart* chartOf(const Measure& m, int today) {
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
    const double dayMax = *std::max_element(m.perDay.begin(), m.perDay.end());
    axisDay->setRange(0, dayMax > 0 ? dayMax * 1.15 : 1);
    axisDay->applyNiceNumbers();
    chart->addAxis(axisDay, Qt::AlignLeft);
    barSeries->attachAxis(axisDay);

    auto* axisMonth = new QValueAxis;
    axisMonth->setTitleText(m.unit + QStringLiteral(" im Monat"));
    axisMonth->setLabelFormat(QStringLiteral("%.0f"));
    const double monthMax = std::max({running, m.estimate, m.limitOn ? m.limit : 0.0});
    axisMonth->setRange(0, monthMax > 0 ? monthMax * 1.1 : 1);
    axisMonth->applyNiceNumbers();
    chart->addAxis(axisMonth, Qt::AlignRight);
    for (QLineSeries* series : totals) {
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisMonth);
    }
    return chart;
}

QString summaryOf(const MonthFigures& f) {
    QString text = QStringLiteral("Durchschnitt pro Tag: %1 h, über den ganzen Monat %2 h.  ")
                       .arg(QString::fromStdString(f.averageText),
                            QString::fromStdString(f.monthAverageText).remove('(').remove(')'));
    text += QStringLiteral("Gesamt: %1 h, %2, Betrag %3.\n")
                .arg(QString::fromStdString(f.hoursText), QString::fromStdString(f.trafficText),
                     QString::fromStdString(f.amountText));
    text += QStringLiteral("Schätzung bis Monatsende: %1, %2.")
                .arg(QString::fromStdString(hoursText(f.estimatedMinutes)),
                     QString::fromStdString(TrafficText(f.estimatedBytes / 1024)));
    const std::string budget = dailyBudgetText(f.stand);
    if (!budget.empty()) text += QStringLiteral("  ") + QString::fromStdString(budget) + ".";
    return text;
}

}  // namespace

UsageWindow::UsageWindow(Program& program, HandlerGuard& guard, QWidget* parent)
    : QWidget(parent, Qt::Window), program_(program), guard_(guard) {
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
            [this] { guard_.run("StatistikExport", [this] { chooseExportFile(); }); });
    buttons->addWidget(exportButton);
    auto* closeButton = new QPushButton(QStringLiteral("&Schließen"), this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    refresh();
}

void UsageWindow::refresh() {
    const MonthFigures figures = monthFiguresOf(program_);
    const TForm1& form1 = program_.Form1;
    const std::vector<DayUsage> days = dailyUsage(form1.form.Memo1.items(), form1.state.DateText);

    Measure time{QStringLiteral("Online-Zeit"),
                 QStringLiteral("Stunden"),
                 {},
                 figures.stand.time.on,
                 static_cast<double>(figures.stand.time.limit / kMinutesPerHour),
                 static_cast<double>(figures.estimatedMinutes / kMinutesPerHour)};
    Measure traffic{QStringLiteral("Traffic"),
                    QStringLiteral("MByte"),
                    {},
                    figures.stand.traffic.on,
                    static_cast<double>(figures.stand.traffic.limit / kKByteInMByte),
                    static_cast<double>(figures.estimatedBytes / kBytesInMByte)};
    for (const DayUsage& day : days) {
        time.perDay.push_back(static_cast<double>(day.minutes) / 60.0);
        traffic.perDay.push_back(static_cast<double>(day.bytes / kBytesInMByte));
    }
    for (auto [view, measure] :
         {std::pair{timeChart_, &time}, std::pair{trafficChart_, &traffic}}) {
        QChart* old = view->chart();
        view->setChart(chartOf(*measure, figures.stand.day));
        delete old;
    }
    summary_->setText(summaryOf(figures));
}

void UsageWindow::exportTo(const QString& path) {
    const std::string csv = logCsv(program_.Form1.form.Memo1.items());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(csv.data(), static_cast<qint64>(csv.size())) !=
            static_cast<qint64>(csv.size()) ||
        !file.commit()) {
        throw std::runtime_error(
            "Die Datei " + path.toStdString() +
            " konnte nicht geschrieben werden: " + file.errorString().toStdString());
    }
}

void UsageWindow::chooseExportFile() {
    const QString suggested = QStringLiteral("minzaro-%1.csv")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Protokoll exportieren"), suggested,
                                     QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    if (path.isEmpty()) return;
    exportTo(path);
}

void showUsageWindow(Program& program, HandlerGuard& guard, QWidget* mainWindow) {
    auto* window = mainWindow->findChild<UsageWindow*>(QStringLiteral("Statistik"));
    if (window == nullptr) {
        window = new UsageWindow(program, guard, mainWindow);
    } else {
        window->refresh();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace minzaro::ui
