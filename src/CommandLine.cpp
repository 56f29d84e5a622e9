/*
 * Sorts a start of the program into window, report, help, version or refusal, and carries out all
 * but the first. readCommandLine turns the arguments into a CommandLine without printing or
 * touching the settings; runCommandLine acts on that result and creates the settings store and the
 * clock for a report alone. A refusal travels as a finished German sentence and is printed with
 * the usage text on the error stream. The exit status is 0 for help and version, 2 for a refusal
 * and 1 for an exception during a report; otherwise runReport decides it.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

#include "platform/linux/desktop/LinuxClock.h"
#include "platform/linux/settings/LinuxSettingsStore.h"

namespace minzaro {

namespace {

constexpr const char* kUsage =
    "Aufruf: minzaro [--bericht [--json] [--stand TT.MM.JJJJ] [DATEI]] | --help | --version\n";

constexpr const char* kHelp =
    "Ohne Option startet Minzaro sein Fenster; läuft es mit denselben Einstellungen\n"
    "schon, zeigt es dessen Fenster.\n"
    "\n"
    "  --bericht [DATEI]  zeigt die Zahlen des Monats (Stunden, Durchschnitt, Betrag,\n"
    "                     Traffic) und den Stand der Limits für die gespeicherte oder\n"
    "                     die genannte Protokolldatei, mit den gespeicherten Tarifen\n"
    "  --json             gibt den Bericht als JSON aus (Minuten, Bytes und Cent als Zahlen)\n"
    "  --stand TT.MM.JJJJ rechnet den Bericht auf diesen Tag statt auf heute, etwa für\n"
    "                     das Protokoll eines vergangenen Monats\n"
    "  --help             zeigt diese Hilfe\n"
    "  --version          zeigt die Version\n"
    "\n"
    "Die Optionen von Qt (etwa -platform, -style, -session) gelten für das Fenster.\n";

// Qt's own options that take a value as the next argument, and those that stand alone.
// Qt reads each with one dash or two, and the valued ones also as -name=value.
constexpr std::array kQtValued = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name",          "title",   "qmljsdebugger"};
constexpr std::array kQtFlags = {"reverse", "widgetcount", "nograb",
                                 "dograb",  "sync",        "testability"};

std::string quoted(std::string_view text) {
    return "\u201E" + std::string(text) + "\u201C";
}

// The option's name without its dashes and without a value joined by "=".
std::string_view qtOptionName(std::string_view arg) {
    // The caller passes only arguments that start with a dash and are longer than one character,
    // so there is a prefix to remove. "-platform=offscreen" gives "platform"; without "=" find
    // returns npos and substr keeps the whole rest. The view points into the argument's text and
    // must not outlive it.
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg.substr(0, arg.find('='));
}

bool isQtValued(std::string_view name) {
    return std::find(kQtValued.begin(), kQtValued.end(), name) != kQtValued.end();
}

bool isQtFlag(std::string_view name) {
    return std::find(kQtFlags.begin(), kQtFlags.end(), name) != kQtFlags.end();
}

// Four characters at most, so the value cannot overflow an int. All of them must be used up: "1a"
// stops early and fails. A minus sign does pass, and "-1" is left to the caller's range check.
bool readNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 4) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Starts from a fresh CommandLine, so that nothing read before the error, such as a date, reaches
// the caller.
CommandLine refused(std::string why) {
    CommandLine line;
    line.action = CommandLine::Action::Refused;
    line.refusal = std::move(why);
    return line;
}

}  // namespace

std::optional<std::string> dayOfCommandLine(const std::string& text) {
    const auto firstDot = text.find('.');
    // Without a first dot, npos + 1 wraps to 0; this search is still valid and finds nothing
    // either, so one test below covers both.
    const auto secondDot = text.find('.', firstDot + 1);
    if (firstDot == std::string::npos || secondDot == std::string::npos) return std::nullopt;
    const std::string_view all = text;
    int day = 0, month = 0, year = 0;
    if (firstDot > 2 || secondDot - firstDot - 1 > 2 || text.size() - secondDot - 1 != 4 ||
        !readNumber(all.substr(0, firstDot), day) ||
        !readNumber(all.substr(firstDot + 1, secondDot - firstDot - 1), month) ||
        !readNumber(all.substr(secondDot + 1), year))
        return std::nullopt;
    // Must come before the casts to unsigned, which would turn a negative day or month into a
    // large number.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Catches what the ranges let through: 31.04.2026 and 29.02.2026 fail here, 29.02.2028 passes.
    if (!date.ok()) return std::nullopt;
    char form[40];  // room for any int, though the checks above keep them short
    // Pads the short forms that were let in: "1.7.2026" becomes "01.07.2026".
    std::snprintf(form, sizeof form, "%02d.%02d.%04d", day, month, year);
    return std::string(form);
}

CommandLine readCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool report = false;
    bool qtOptions = false;
    std::vector<std::string> files;
    // Goes from left to right, and the first help, version or error decides: "--help --foo" shows
    // the help, "--foo --help" is refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return CommandLine{CommandLine::Action::Help, {}, {}};
        if (arg == "--version") return CommandLine{CommandLine::Action::Version, {}, {}};
        if (arg == "--bericht") {
            report = true;
        } else if (arg == "--json") {
            report = true;
            line.report.json = true;
        } else if (arg == "--stand") {
            report = true;
            // An option is not taken for the date: "--stand --json" is refused for its missing
            // date.
            if (i + 1 == args.size() || args[i + 1].starts_with("-"))
                return refused("Die Option \u201E--stand\u201C braucht ein Datum (TT.MM.JJJJ).");
            const std::string& text = args[++i];
            line.report.dateText = dayOfCommandLine(text);
            if (!line.report.dateText)
                return refused(quoted(text) + " ist kein gültiges Datum (TT.MM.JJJJ).");
        } else if (arg.size() > 1 && arg.starts_with("-")) {
            const std::string_view name = qtOptionName(arg);
            if (isQtFlag(name)) {
                qtOptions = true;
            } else if (isQtValued(name)) {
                qtOptions = true;
                if (arg.find('=') == std::string::npos) {
                    if (i + 1 == args.size())
                        return refused("Die Option " + quoted(arg) + " braucht einen Wert.");
                    // Steps over the value, so that "offscreen" in "-platform offscreen" is not
                    // counted as a log file.
                    ++i;
                }
            } else {
                return refused("Unbekannte Option " + quoted(arg) + ".");
            }
        } else {
            files.push_back(arg);
        }
    }
    // Judged only after the loop, so that the order is free: "juni.log --bericht" asks for the
    // same report as "--bericht juni.log".
    if (!report) {
        if (!files.empty())
            return refused("Unerwartetes Argument " + quoted(files.front()) +
                           " (eine Protokolldatei nur mit --bericht).");
        return line;
    }
    if (files.size() > 1)
        return refused("Nur eine Protokolldatei: " + quoted(files[1]) + " ist zu viel.");
    if (qtOptions)
        return refused(
            "Die Optionen von Qt gelten nur f\u00FCr das Fenster, nicht f\u00FCr den Bericht.");
    line.action = CommandLine::Action::Report;
    if (!files.empty()) line.report.logFile = files.front();
    return line;
}

std::optional<int> runCommandLine(int argc, char** argv) {
    const CommandLine line = readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Window:
            return std::nullopt;
        case CommandLine::Action::Help:
            std::cout << kUsage << kHelp;
            return 0;
        case CommandLine::Action::Version:
            std::cout << "Minzaro " MINZARO_VERSION "\n";
            return 0;
        case CommandLine::Action::Refused:
            std::cerr << "minzaro: " << line.refusal << '\n'
                      << kUsage << "\u201Eminzaro --help\u201C zeigt mehr.\n";
            return 2;
        case CommandLine::Action::Report:
            break;
    }
    // The store and the clock are created inside the try, so that an exception from their
    // constructors also ends in a message and status 1.
    try {
        LinuxSettingsStore settings;
        LinuxClock clock;
        return runReport(line.report, settings, clock, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}

}  // namespace minzaro
