#include "ui/statistik/UsageWindowDataOf.h"

#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

#include "log/BillingPeriod.h"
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

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

QString summaryOf(const MonthFigures& f) {
    const bool period = f.stand.period.on();
    QString text = QStringLiteral("Durchschnitt pro Tag: %1 h, über %2 %3 h.  ")
                       .arg(qText(f.averageText),
                            period ? QStringLiteral("den ganzen Zeitraum")
                                   : QStringLiteral("den ganzen Monat"),
                            qText(f.monthAverageText).remove('(').remove(')'));
    text += QStringLiteral("Gesamt: %1 h, %2, Betrag %3.\n")
                .arg(qText(f.hoursText), qText(f.trafficText), qText(f.amountText));
    text +=
        QStringLiteral("Schätzung bis %1: %2, %3.")
            .arg(period ? qText(f.stand.period.lastDayText()) : QStringLiteral("Monatsende"),
                 qText(hoursText(f.estimatedMinutes)), qText(TrafficText(f.estimatedBytes / 1024)));
    const std::string budget = dailyBudgetText(f.stand);
    if (!budget.empty()) text += QStringLiteral("  ") + qText(budget) + ".";
    return text;
}

QString pastSummaryOf(const QString& period, const PeriodDays& days) {
    return QStringLiteral("%1: Gesamt %2, %3.")
        .arg(period, qText(hoursText(static_cast<long double>(days.minutes))),
             qText(TrafficText(days.bytes / 1024)));
}

QString dayLabel(const CalendarDate& date) {
    return QStringLiteral("%1.%2.").arg(date.day).arg(date.month);
}

QString monthName(const CalendarDate& date) {
    static const char* const kMonths[] = {"Januar",    "Februar", "März",     "April",
                                          "Mai",       "Juni",    "Juli",     "August",
                                          "September", "Oktober", "November", "Dezember"};
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kMonths[date.month - 1])).arg(date.year);
}

// The choices of the window's "Zeitraum" list.
QStringList periodChoices(const TForm1& form1) {
    const std::vector<std::string>& lines = form1.form.Memo1.items();
    const int billingDay = form1.state.BillingDay;
    const int held = periodsHeld(lines, form1.state.DateText, billingDay);
    const BillingPeriod current = billingPeriodOf(form1.state.DateText, billingDay);
    QStringList choices;
    for (int back = 0; back < held; ++back) {
        if (current.on()) {
            const BillingPeriod period = earlierPeriod(current, billingDay, back);
            choices << QStringLiteral("%1 bis %2%3")
                           .arg(qText(period.identity()), qText(period.lastDayText()),
                                back == 0 ? QStringLiteral(" (aktuell)") : QString());
        } else if (back == 0) {
            choices << QStringLiteral("Ganzes Protokoll (wie die Limits)");
        } else {
            choices << monthName(periodDays(lines, form1.state.DateText, 0, back).first);
        }
    }
    return choices;
}

QString revisionOf(Program& program) {
    const TForm1& form1 = program.Form1;
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(form1.form.Memo1.revision())
        .arg(qText(form1.state.DateText))
        .arg(form1.state.BillingDay)
        .arg(form1.state.TimeLimitOn)
        .arg(program.AboutBox1.TimeLimitHours)
        .arg(form1.state.TrafficLimitOn)
        .arg(program.AboutBox3.TrafficLimitMByte);
}

void writeLogCsv(const std::vector<std::string>& lines, const QString& path) {
    const std::string csv = logCsv(lines);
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

}  // namespace

UsageWindowData usageWindowDataOf(Program& program, HandlerGuard& guard, int period) {
    const MonthFigures figures = monthFiguresOf(program);
    const TForm1& form1 = program.Form1;
    const QStringList choices = periodChoices(form1);
    period = std::clamp(period, 0, static_cast<int>(choices.size()) - 1);
    const PeriodDays days =
        periodDays(form1.form.Memo1.items(), form1.state.DateText, form1.state.BillingDay, period);
    const bool current = period == 0;
    UsageWindowData data{
        .time = {QStringLiteral("Online-Zeit"),
                 QStringLiteral("Stunden"),
                 {},
                 current && figures.stand.time.on,
                 static_cast<double>(figures.stand.time.limit / kMinutesPerHour),
                 current ? static_cast<double>(figures.estimatedMinutes / kMinutesPerHour) : 0},
        .traffic = {QStringLiteral("Traffic"),
                    QStringLiteral("MByte"),
                    {},
                    current && figures.stand.traffic.on,
                    static_cast<double>(figures.stand.traffic.limit / kKByteInMByte),
                    current ? static_cast<double>(figures.estimatedBytes / kBytesInMByte) : 0},
        .dayLabels = {},
        .today = days.today,
        .summary = current ? summaryOf(figures) : pastSummaryOf(choices.at(period), days),
        .periods = choices,
        .shownPeriod = period,
        .revision = revisionOf(program),
        .revisionNow = [&program] { return revisionOf(program); },
        .dataOf = [&program,
                   &guard](int chosen) { return usageWindowDataOf(program, guard, chosen); },
        .exportCsv =
            [&program, &guard](const QString& path) {
                guard.run("StatistikExport",
                          [&] { writeLogCsv(program.Form1.form.Memo1.items(), path); });
            },
        .guarded = [&guard](const char* handler,
                            const std::function<void()>& work) { guard.run(handler, work); },
    };
    for (std::size_t i = 0; i < days.perDay.size(); ++i) {
        data.time.perDay.push_back(static_cast<double>(days.perDay[i].minutes) / 60.0);
        data.traffic.perDay.push_back(static_cast<double>(days.perDay[i].bytes / kBytesInMByte));
        data.dayLabels << dayLabel(days.dates[i]);
    }
    return data;
}

}  // namespace minzaro::ui
