#pragma once

#include <optional>

namespace minzaro {

// The program's own command-line options, handled before any window exists:
// "--help", and "--bericht [--json] [LOGFILE]", which prints the month's report
// and needs no display. Returns the exit status when an option was handled, and
// nothing when the program is to start its windows.
[[nodiscard]] std::optional<int> runCommandLine(int argc, char** argv);

}  // namespace minzaro
