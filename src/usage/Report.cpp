#include "usage/Report.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"
#include "log/BillingPeriod.h"
#include "log/EntryFigures.h"
#include "log/LogEntry.h"
#include "log/Windows1252.h"
#include "model/NumberReading.h"
#include "model/TextForms.h"
#include "model/TrafficText.h"
#include "platform/SettingsAccess.h"
#include "tariffs/TariffDialog.h"
#include "usage/ReportLog.h"
#include "usage/UsageLine.h"
#include "usage/UsageTexts.h"

namespace minzaro {

namespace {

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string whole(long double value) {
    return std::to_string(std::llround(value));
}

// Two decimals, without trailing zeros: 12.5, 0.74, 3.
std::string decimal(long double value) {
    std::string text = Fixed2(value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string isoDateOf(const std::string& dateText) {
    const auto date = calendarDateOf(dateText);
    if (!date) return dateText;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return text;
}

std::string limitLine(LimitKind kind, const LimitStand& limit, const MonthStand& stand) {
    if (!limit.on) return "aus";
    auto amount = [kind](long double value) {
        return kind == LimitKind::Time ? hoursText(value) : TrafficText(value);
    };
    const std::string reached = limitDateText(limit, stand);
    return "an, " + amount(limit.used) + " von " + amount(limit.limit) + " (" +
           decimal(limit.percentUsed()) + " %), übrig " + amount(limit.left()) + ", pro Tag " +
           amount(perDayLeft(limit, stand)) + (reached.empty() ? "" : ". " + reached);
}

// One limit in JSON; factor takes the limit's unit to the JSON's (1 for minutes,
// 1024 for KByte to bytes).
std::string limitJson(const LimitStand& limit, const MonthStand& stand, const char* unit,
                      long double factor) {
    const std::string u = unit;
    const std::string reached = limitDateWithYear(limit, stand);
    return std::string("{\"an\": ") + (limit.on ? "true" : "false") + ", \"limit_" + u +
           "\": " + whole(limit.limit * factor) + ", \"verbraucht_" + u +
           "\": " + whole(limit.used * factor) + ", \"uebrig_" + u +
           "\": " + whole(limit.left() * factor) + ", \"pro_tag_" + u +
           "\": " + whole(perDayLeft(limit, stand) * factor) +
           ", \"prozent\": " + decimal(limit.percentUsed()) +
           ", \"erreicht\": " + (limit.limit > 0 && limit.used >= limit.limit ? "true" : "false") +
           ", \"voraussichtlich_erreicht\": " + (reached.empty() ? "null" : jsonString(reached)) +
           "}";
}

// The connection the running program journals counts when it began on the report's
// day: a journal of another day is a run that ended without its close, logged at the
// next start, and no part of the day reported on. One the log holds already (a close
// that was killed before it emptied the journal) counts once, as the restore logs it
// once. The line is what the restore would log; the report only reads, so it joins
// the figures and never the file.
std::optional<std::string> journalledLineOf(SettingsStore& settings,
                                            const std::optional<CalendarDate>& today) {
    const std::string entry = settings::read(settings, settings::kJournalEntry);
    if (entry.size() <= kOpenEntryLimit || !isJournalText(entry)) return {};
    std::string traffic = settings::read(settings, settings::kJournalTraffic);
    if (!isTrafficText(traffic)) traffic = std::string(LogEntry::kZeroTraffic.substr(1));
    std::string line = entry + " " + traffic;
    const auto day = calendarDateOf(LogEntry::parse(line).date);
    if (!day || day != today) return {};
    return line;
}

}  // namespace

std::string reportText(const std::string& logFile, const std::string& dateText,
                       const MonthFigures& f) {
    std::ostringstream out;
    out << "Minzaro-Bericht für " << logFile << ", Stand " << dateText << "\n";
    if (f.stand.period.on()) {
        out << "Abrechnungszeitraum:   " << f.stand.period.identity() << " bis "
            << f.stand.period.lastDayText() << ", Tag " << f.stand.day << " von "
            << f.stand.daysInMonth << "\n";
    }
    out << "Gesamt (h):            " << f.hoursText << "\n"
        << "Durchschnit (h):       " << f.averageText << " " << f.monthAverageText << "\n"
        << "Gesamt betrag:         " << f.amountText << "\n"
        << "Traffic ca.:           " << f.trafficText << "\n"
        << (f.stand.period.on() ? "Schätzung Ende:        " : "Schätzung Monatsende:  ")
        << hoursText(f.estimatedMinutes) << ", " << TrafficText(f.estimatedBytes / 1024)
        << ", Betrag " << Fixed2(static_cast<long double>(f.estimatedCents) / 100) << "\n"
        << "Zeitlimit:             " << limitLine(LimitKind::Time, f.stand.time, f.stand) << "\n"
        << "Trafficlimit:          " << limitLine(LimitKind::Traffic, f.stand.traffic, f.stand)
        << "\n";
    return out.str();
}

std::string reportJson(const std::string& logFile, const std::string& dateText,
                       const MonthFigures& f) {
    const MonthStand& s = f.stand;
    std::ostringstream out;
    out << "{\n"
        << "  \"datei\": " << jsonString(logFile) << ",\n"
        << "  \"datum\": " << jsonString(isoDateOf(dateText)) << ",\n"
        << "  \"tag\": " << s.day << ",\n"
        << "  \"tage_im_monat\": " << s.daysInMonth << ",\n"
        << "  \"abrechnungszeitraum\": "
        << (s.period.on() ? "{\"von\": " + jsonString(isoDateOf(s.period.identity())) +
                                ", \"bis\": " + jsonString(isoDateOf(s.period.lastDayText())) + "}"
                          : std::string("null"))
        << ",\n"
        << "  \"minuten\": " << f.minutes << ",\n"
        << "  \"stunden\": " << decimal(f.hours) << ",\n"
        << "  \"durchschnitt_minuten_pro_tag\": "
        << decimal(static_cast<long double>(f.minutes) / s.day) << ",\n"
        << "  \"durchschnitt_minuten_pro_tag_monat\": "
        << decimal(static_cast<long double>(f.minutes) / s.daysInMonth) << ",\n"
        << "  \"betrag_cent\": " << f.cents << ",\n"
        << "  \"traffic_bytes\": " << whole(f.bytes) << ",\n"
        << "  \"schaetzung_minuten\": " << whole(f.estimatedMinutes) << ",\n"
        << "  \"schaetzung_traffic_bytes\": " << whole(f.estimatedBytes) << ",\n"
        << "  \"schaetzung_betrag_cent\": " << f.estimatedCents << ",\n"
        << "  \"zeitlimit\": " << limitJson(s.time, s, "minuten", 1) << ",\n"
        << "  \"trafficlimit\": " << limitJson(s.traffic, s, "bytes", 1024) << "\n"
        << "}\n";
    return out.str();
}

int runReport(const ReportRequest& request, SettingsStore& settings, Clock& clock,
              std::ostream& out, std::ostream& err) {
    const std::string name =
        request.logFile ? *request.logFile : settings::read(settings, settings::kLogFileName);
    if (name.empty()) {
        err << "Dateiname fehlt: Es ist keine Protokolldatei gespeichert; "
               "bitte den Namen angeben (minzaro --bericht DATEI).\n";
        return 1;
    }
    // The report only reads: a missing log is not created as the window's load would.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(name, ignored)) {
        err << "Datei " << name << " nicht vorhanden.\n";
        return 1;
    }

    const std::string dateText = request.dateText ? *request.dateText : clock.dateText();
    // The report tells where the log stood on its day: a line dated later (a log read
    // for an earlier day, or one holding next month already) does not count, whatever
    // billing period it falls in.
    const std::optional<CalendarDate> day = calendarDateOf(dateText);
    // A billing day that does not read is said, as the window says it, and the report
    // counts the whole log.
    const BillingDayReading billingDay =
        readBillingDay(settings::read(settings, settings::kBillingDay));
    MonthValues values;
    values.dateText = dateText;
    values.billingDay = billingDay.day;
    // The journal is of the log the program keeps; another file has no connection under way.
    std::optional<JournalledConnection> journal;
    std::optional<std::string> journalled;
    if (name == settings::read(settings, settings::kLogFileName)) {
        journalled = journalledLineOf(settings, day);
        if (journalled) journal.emplace(*journalled);
    }
    ReportLog log;
    try {
        log = readReportLog(name, billingPeriodOf(dateText, billingDay.day), day,
                            journal ? &*journal : nullptr);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
    if (!billingDay.problem.empty()) err << billingDay.problem << '\n';
    if (journalled && !log.holdsJournalled) log.entries.push_back(EntryFigures::of(*journalled));
    values.entries = log.entries;
    values.limits = {
        settings::readFlag(settings, settings::kTimeLimitOn), storedTimeLimitHours(settings),
        settings::readFlag(settings, settings::kTrafficLimitOn), storedTrafficLimitMByte(settings)};
    values.tariffs = storedTariffTable(settings);

    const MonthFigures figures = monthFiguresOf(values);
    if (request.json) {
        out << reportJson(name, dateText, figures);
    } else {
        out << reportText(name, dateText, figures);
        if (!billingDay.problem.empty())
            out << "Abrechnungstag:        unlesbar (" << billingDay.problem << ")\n";
    }
    return 0;
}

}  // namespace minzaro
