#pragma once

#include <optional>
#include <string>
#include <vector>

#include "usage/Report.h"

namespace minzaro {

// What the command line asks for. Anything it does not know is refused before any
// window or display is needed, so that a typo never starts a second window.
struct CommandLine {
    enum class Action { Window, Report, Help, Version, Refused };

    Action action = Action::Window;
    ReportRequest report;
    std::string refusal;  // why it was refused, naming what was given
};

// Reads the arguments after the program's name. Qt's own options (-platform, -session,
// -style, ...) start the window as before.
[[nodiscard]] CommandLine readCommandLine(const std::vector<std::string>& args);

// A date typed as TT.MM.JJJJ, in the program's form dd.MM.yyyy; none when it is not a
// day of the calendar.
[[nodiscard]] std::optional<std::string> dayOfCommandLine(const std::string& text);

// The program's own options, handled before any window exists: "--help", "--version"
// and "--bericht [--json] [--stand TT.MM.JJJJ] [DATEI]", which prints the month's
// report and needs no display. Returns the exit status when the command line was
// handled, and nothing when the program is to start its windows.
[[nodiscard]] std::optional<int> runCommandLine(int argc, char** argv);

}  // namespace minzaro
