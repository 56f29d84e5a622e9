#include "CommandLine.h"

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxSettingsStore.h"
#include "usage/Report.h"

namespace minzaro {

namespace {

constexpr const char* kHelp =
    "Aufruf: minzaro [OPTION]\n"
    "Ohne Option startet Minzaro sein Fenster.\n"
    "\n"
    "  --bericht [DATEI]  zeigt die Zahlen des Monats (Stunden, Durchschnitt, Betrag,\n"
    "                     Traffic) und den Stand der Limits für die gespeicherte oder\n"
    "                     die genannte Protokolldatei, mit den gespeicherten Tarifen\n"
    "  --json             gibt den Bericht als JSON aus (Minuten, Bytes und Cent als Zahlen)\n"
    "  --stand TT.MM.JJJJ rechnet den Bericht auf diesen Tag statt auf heute, etwa für\n"
    "                     das Protokoll eines vergangenen Monats\n"
    "  --help             zeigt diese Hilfe\n";

}  // namespace

std::optional<int> runCommandLine(int argc, char** argv) {
    bool report = false;
    bool help = false;
    ReportRequest request;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--bericht") {
            report = true;
        } else if (arg == "--json") {
            report = true;
            request.json = true;
        } else if (arg == "--stand" && i + 1 < argc) {
            report = true;
            request.dateText = argv[++i];
        } else if (report && !arg.starts_with("-") && !request.logFile) {
            request.logFile = std::string(arg);
        }
    }
    if (help) {
        std::cout << kHelp;
        return 0;
    }
    if (!report) return std::nullopt;
    try {
        LinuxSettingsStore settings;
        LinuxClock clock;
        return runReport(request, settings, clock, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}

}  // namespace minzaro
