/*
 * Turns the log, the limits and the month's figures into one UsageWindowData: finished German
 * texts, chart values already in the axis's unit, and callbacks that lead back here. The traffic
 * unit is chosen from the highest value before any traffic figure is converted. The callbacks hold
 * references to the program and the guard, so both must outlive a window that keeps the data.
 * revisionOf supplies both the stored revision and the later one it is compared with.
 */
#include "ui/statistik/UsageWindowDataOf.h"

#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

#include "log/BillingPeriod.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"
#include "usage/DailyUsage.h"
#include "usage/LogCsv.h"
#include "usage/MonthFigures.h"
#include "usage/UsageTexts.h"

namespace minzaro::ui {

namespace {

constexpr long double kMinutesPerHour = 60;
constexpr long double kBytesInMByte = 1024.0L * 1024.0L;
constexpr long double kBytesInGByte = 1024.0L * kBytesInMByte;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

// The earlier of the days on which a limit will be reached at this pace, as its text.
std::string firstLimitDateText(const MonthStand& stand) {
    // Either date may be absent. Time wins when it alone has one or comes no later than traffic:
    // the 12th against the 20th, or both on the 12th. Otherwise traffic's text is returned, even
    // with neither date; summaryOf leaves out an empty text.
    const auto time = limitReachedOn(stand.time, stand);
    const auto traffic = limitReachedOn(stand.traffic, stand);
    if (time && (!traffic || *time <= *traffic)) return limitDateText(stand.time, stand);
    return limitDateText(stand.traffic, stand);
}

// Every figure in one sentence counts the same lines, the connection under way among
// them while one is: the limit watch's sums, and the costs of the same lines.
QString summaryOf(const MonthFigures& f) {
    const MonthStand& s = f.stand;
    const bool period = s.period.on();
    const auto minutes = static_cast<long double>(f.minutes);
    // max keeps a day or month length of 0 from dividing by zero. 600 minutes on day 10 of a
    // 30-day month give 60 minutes a day so far and 20 over the whole month.
    QString text = QStringLiteral("Durchschnitt pro Tag: %1, über %2 %3.  ")
                       .arg(qText(hoursText(minutes / std::max(s.day, 1))),
                            period ? QStringLiteral("den ganzen Zeitraum")
                                   : QStringLiteral("den ganzen Monat"),
                            qText(hoursText(minutes / std::max(s.daysInMonth, 1))));
    // TrafficText takes units of 1024 bytes: traffic.used is passed as it is, while figures in
    // bytes are divided by 1024 first.
    text += QStringLiteral("%1: %2, %3, Betrag %4.\n")
                .arg(f.openLine ? QStringLiteral("Gesamt mit der laufenden Verbindung")
                                : QStringLiteral("Gesamt"),
                     qText(hoursText(minutes)), qText(TrafficText(s.traffic.used)),
                     qText(f.amountText));
    text +=
        QStringLiteral("Schätzung bis %1: %2, %3, Betrag %4.")
            .arg(period ? qText(s.period.lastDayText()) : QStringLiteral("Monatsende"),
                 qText(hoursText(f.estimatedMinutes)), qText(TrafficText(f.estimatedBytes / 1024)),
                 qText(Fixed2(static_cast<long double>(f.estimatedCents) / 100)));
    const std::string budget = dailyBudgetText(s);
    if (!budget.empty()) text += QStringLiteral("  ") + qText(budget) + ".";
    const std::string reached = firstLimitDateText(s);
    if (!reached.empty()) text += QStringLiteral("  ") + qText(reached);
    return text;
}

// A chart's title, with the day its limit will be reached at this pace.
QString chartTitle(const QString& title, const LimitStand& limit, const MonthStand& stand,
                   bool current) {
    // The date follows from the current stand, so an earlier period's title goes without it. One
    // arg call fills in both texts, so that a % in either is not read as a placeholder.
    const std::string reached = current ? limitDateText(limit, stand) : std::string();
    return reached.empty() ? title : QStringLiteral("%1 (%2)").arg(title, qText(reached));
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
    // The month must be 1 to 12, and fromUtf8 is needed for the umlaut in "März".
    static const char* const kMonths[] = {"Januar",    "Februar", "März",     "April",
                                          "Mai",       "Juni",    "Juli",     "August",
                                          "September", "Oktober", "November", "Dezember"};
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kMonths[date.month - 1])).arg(date.year);
}

// The choices of the window's "Zeitraum" list.
QStringList periodChoices(const Tracker& tracker) {
    // A choice's place in the list is the number of periods back, and usageWindowDataOf passes
    // that same number to periodDays, so no entry may be skipped or reordered.
    const std::vector<std::string>& lines = tracker.form.logLines.items();
    const int billingDay = tracker.state.billingDay;
    const int held = periodsHeld(lines, tracker.state.dateText, billingDay);
    const BillingPeriod current = billingPeriodOf(tracker.state.dateText, billingDay);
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
            choices << monthName(periodDays(lines, tracker.state.dateText, 0, back).first);
        }
    }
    return choices;
}

// While a connection is up its figures grow each second; the window follows them
// every ten seconds of the clock, which is as often as a bar or a sentence changes
// enough to read, and at once when the log, the day or the limits change.
QString liveRevisionOf(const Tracker& tracker) {
    // Seven characters of the time stop at the tens of seconds: 14:05:30 to 14:05:39 all give
    // "14:05:3". With no connection up this part is empty, so the clock alone changes nothing.
    if (!tracker.state.entryOpen) return {};
    return qText(tracker.state.openEntry + " " + tracker.state.timeText.substr(0, 7));
}

QString revisionOf(Program& program) {
    // Compared only for equality. The log goes in as its revision, not its lines, which keeps the
    // check cheap. The open entry's text goes in last, so that a % in it cannot be taken for a
    // later placeholder.
    const Tracker& tracker = program.tracker;
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(tracker.form.logLines.revision())
        .arg(qText(tracker.state.dateText))
        .arg(tracker.state.billingDay)
        .arg(tracker.watch.limits().time.on)
        .arg(tracker.watch.limits().time.value)
        .arg(tracker.watch.limits().traffic.on)
        .arg(tracker.watch.limits().traffic.value)
        .arg(liveRevisionOf(tracker));
}

void writeLogCsv(const std::vector<std::string>& lines, const QString& path) {
    const std::string csv = logCsv(lines);
    QSaveFile file(path);
    // QSaveFile replaces the target only at commit, so a failed export leaves an existing file as
    // it was. The steps stop at the first failure, and a short write counts as one.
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

TrafficUnit trafficUnitFor(long double topBytes) {
    if (topBytes >= kBytesInGByte) return {QStringLiteral("GByte"), kBytesInGByte};
    return {QStringLiteral("MByte"), kBytesInMByte};
}

UsageWindowData usageWindowDataOf(Program& program, HandlerGuard& guard, int period) {
    const MonthFigures figures = monthFiguresOf(program);
    const MonthStand& stand = figures.stand;
    const Tracker& tracker = program.tracker;
    const QStringList choices = periodChoices(tracker);
    // The index may come from a list made earlier; one past the end becomes the oldest choice, so
    // 5 with three choices held becomes 2.
    period = std::clamp(period, 0, static_cast<int>(choices.size()) - 1);
    const PeriodDays days = periodDays(linesWithOpenConnection(tracker), tracker.state.dateText,
                                       tracker.state.billingDay, period);
    const bool current = period == 0;
    // An earlier period has no estimate; 0 also keeps the current one from choosing that period's
    // unit.
    const long double estimatedBytes = current ? figures.estimatedBytes : 0;
    // The axis reaches the highest of the bars' sum, the estimate and the limit.
    const TrafficUnit unit = trafficUnitFor(
        std::max({days.bytes, estimatedBytes, stand.traffic.on ? stand.traffic.limit * 1024 : 0}));
    // The limit is handed over even while it is off; limitOn decides whether it is drawn.
    // Traffic's limit counts units of 1024 bytes: 524288 * 1024 / 1048576 gives 512 MByte. The
    // per-day lists stay empty until the loop below.
    UsageWindowData data{
        .time = {chartTitle(QStringLiteral("Online-Zeit"), stand.time, stand, current),
                 QStringLiteral("Stunden"),
                 {},
                 stand.time.on,
                 static_cast<double>(stand.time.limit / kMinutesPerHour),
                 current ? static_cast<double>(figures.estimatedMinutes / kMinutesPerHour) : 0},
        .traffic = {chartTitle(QStringLiteral("Traffic"), stand.traffic, stand, current),
                    unit.name,
                    {},
                    stand.traffic.on,
                    static_cast<double>(stand.traffic.limit * 1024 / unit.bytes),
                    static_cast<double>(estimatedBytes / unit.bytes)},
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
                          [&] { writeLogCsv(program.tracker.form.logLines.items(), path); });
            },
        .guarded = [&guard](const char* handler,
                            const std::function<void()>& work) { guard.run(handler, work); },
    };
    // One pass keeps the three lists equally long, so that an index means the same day in each.
    // The bars use the same units as limit and estimate, as they share an axis: 90 minutes become
    // 1.5 hours.
    for (std::size_t i = 0; i < days.perDay.size(); ++i) {
        data.time.perDay.push_back(static_cast<double>(days.perDay[i].minutes) / 60.0);
        data.traffic.perDay.push_back(static_cast<double>(days.perDay[i].bytes / unit.bytes));
        data.dayLabels << dayLabel(days.dates[i]);
    }
    return data;
}

}  // namespace minzaro::ui
