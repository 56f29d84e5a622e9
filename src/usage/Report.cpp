#include "usage/Report.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "log/Windows1252.h"
#include "model/NumberReading.h"
#include "model/Settings.h"
#include "model/TrafficText.h"
#include "usage/UsageLine.h"
#include "usage/UsageTexts.h"

namespace minzaro {

namespace {

// The report runs no connection, meter, sound or box: the services it never calls.
class NoConnection : public ConnectionSource {
public:
    int countDialConnections() override { return 0; }
    bool proxyCheck() override { return false; }
};
class NoInterfaces : public InterfaceTable {
public:
    bool read(std::vector<InterfaceRow>&) override { return false; }
    bool readByName(std::string_view, InterfaceRow&) override { return false; }
};
class NoHangUp : public HangUp {
public:
    void hangUp(Ended ended) override { ended(false); }
};
class NoSound : public Sound {
public:
    void play(const std::string&) override {}
};
// A message the logic would show in a box goes to the error stream.
class StreamMessages : public UserInterface {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    void information(std::string_view text) override { err_ << text << '\n'; }
    void error(std::string_view text) override { err_ << text << '\n'; }
    void message(std::string_view text) override { err_ << text << '\n'; }
    void showModal(ModalDialog&) override {}

private:
    std::ostream& err_;
};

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
    return "an, " + amount(limit.used) + " von " + amount(limit.limit) + " (" +
           decimal(limit.percentUsed()) + " %), übrig " + amount(limit.left()) + ", pro Tag " +
           amount(perDayLeft(limit, stand));
}

// One limit in JSON; factor takes the limit's unit to the JSON's (1 for minutes,
// 1024 for KByte to bytes).
std::string limitJson(const LimitStand& limit, const MonthStand& stand, const char* unit,
                      long double factor) {
    const std::string u = unit;
    return std::string("{\"an\": ") + (limit.on ? "true" : "false") + ", \"limit_" + u +
           "\": " + whole(limit.limit * factor) + ", \"verbraucht_" + u +
           "\": " + whole(limit.used * factor) + ", \"uebrig_" + u +
           "\": " + whole(limit.left() * factor) + ", \"pro_tag_" + u +
           "\": " + whole(perDayLeft(limit, stand) * factor) +
           ", \"prozent\": " + decimal(limit.percentUsed()) +
           ", \"erreicht\": " + (limit.limit > 0 && limit.used >= limit.limit ? "true" : "false") +
           "}";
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
        << hoursText(f.estimatedMinutes) << ", " << TrafficText(f.estimatedBytes / 1024) << "\n"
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

    NoConnection connection;
    NoInterfaces interfaces;
    NoHangUp hangUp;
    NoSound sound;
    StreamMessages messages(err);
    Services services{clock, settings, connection, interfaces, hangUp, sound, messages};
    Program program(services);
    // The dialogs load their stored values on their first tick; the traffic limit
    // follows its box on the next.
    program.dialogTimers();
    program.dialogTimers();
    TForm1& form1 = program.Form1;
    form1.state.DateText = request.dateText ? *request.dateText : clock.dateText();
    form1.state.TimeLimitOn = settings::readFlag(settings, settings::kTimeLimitOn) ? 1 : 0;
    form1.state.TrafficLimitOn = settings::readFlag(settings, settings::kTrafficLimitOn) ? 1 : 0;
    form1.form.Edit1.setText(name);
    form1.state.ScrambleKey = ScrambleKeyOf(name);
    try {
        form1.Laden1Click();
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }

    const MonthFigures figures = monthFiguresOf(program);
    out << (request.json ? reportJson(name, form1.state.DateText, figures)
                         : reportText(name, form1.state.DateText, figures));
    return 0;
}

}  // namespace minzaro
