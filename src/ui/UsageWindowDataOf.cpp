/*
 * Turns the program's log and limits into the plain figures and callbacks the statistics window
 * needs. The month's figures give the limits, the estimates and the summary text, the daily usage
 * fills the bars, and the conversion to hours and MByte happens here. The two callbacks reach back
 * into the program, so program and guard must outlive the use of the returned data.
 */
#include "ui/UsageWindowDataOf.h"

#include <QSaveFile>
#include <stdexcept>

#include "model/TrafficText.h"
#include "usage/DailyUsage.h"
#include "usage/LogCsv.h"
#include "usage/MonthFigures.h"
#include "usage/UsageTexts.h"

namespace minzaro::ui {

namespace {

constexpr long double kMinutesPerHour = 60;
// Traffic arrives in two units, limits in KByte but day sums and estimates in bytes; hence two
// divisors.
constexpr long double kKByteInMByte = 1024;
constexpr long double kBytesInMByte = 1024.0L * 1024.0L;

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
    // The budget text may be empty, and then the sentence and its full stop are left out.
    const std::string budget = dailyBudgetText(f.stand);
    if (!budget.empty()) text += QStringLiteral("  ") + QString::fromStdString(budget) + ".";
    return text;
}

void writeLogCsv(const std::vector<std::string>& lines, const QString& path) {
    const std::string csv = logCsv(lines);
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failure in
    // one of the three steps below leaves an existing file as it was.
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

UsageWindowData usageWindowDataOf(Program& program, HandlerGuard& guard) {
    const MonthFigures figures = monthFiguresOf(program);
    const TForm1& form1 = program.Form1;
    // perDay starts empty and is filled below. A time limit of 5400 minutes becomes 90 hours, a
    // traffic limit of 2048 KByte becomes 2 MByte.
    UsageWindowData data{
        .time = {QStringLiteral("Online-Zeit"),
                 QStringLiteral("Stunden"),
                 {},
                 figures.stand.time.on,
                 static_cast<double>(figures.stand.time.limit / kMinutesPerHour),
                 static_cast<double>(figures.estimatedMinutes / kMinutesPerHour)},
        .traffic = {QStringLiteral("Traffic"),
                    QStringLiteral("MByte"),
                    {},
                    figures.stand.traffic.on,
                    static_cast<double>(figures.stand.traffic.limit / kKByteInMByte),
                    static_cast<double>(figures.estimatedBytes / kBytesInMByte)},
        .today = figures.stand.day,
        .summary = summaryOf(figures),
        .exportCsv =
            [&program, &guard](const QString& path) {
                guard.run("StatistikExport",
                          [&] { writeLogCsv(program.Form1.form.Memo1.items(), path); });
            },
        .guarded = [&guard](const char* handler,
                            const std::function<void()>& work) { guard.run(handler, work); },
    };
    // Both bar lists grow in the same pass, so they keep one length; 90 minutes become 1.5 hours.
    for (const DayUsage& day : dailyUsage(form1.form.Memo1.items(), form1.state.DateText)) {
        data.time.perDay.push_back(static_cast<double>(day.minutes) / 60.0);
        data.traffic.perDay.push_back(static_cast<double>(day.bytes / kBytesInMByte));
    }
    return data;
}

}  // namespace minzaro::ui
