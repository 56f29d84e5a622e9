#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "usage/MonthFigures.h"

namespace minzaro {

struct ReportRequest {
    std::optional<std::string> logFile;  // else the stored "datei-name"
    bool json = false;
    std::optional<std::string> dateText;  // the day to report on, else today
};

// "minzaro --bericht": the month's figures of "&Berechnen" and the limits' state for
// a log, with the stored tariffs and limits, printed as text or as JSON. Reads the
// settings and the log and writes neither. Returns the exit status: 0, or 1 when
// the log cannot be read (the reason goes to err).
int runReport(const ReportRequest& request, SettingsStore& settings, Clock& clock,
              std::ostream& out, std::ostream& err);

[[nodiscard]] std::string reportText(const std::string& logFile, const std::string& dateText,
                                     const MonthFigures& figures);
// Numbers as numbers: minutes, bytes and cents whole, averages and percentages
// with two decimals.
[[nodiscard]] std::string reportJson(const std::string& logFile, const std::string& dateText,
                                     const MonthFigures& figures);

}  // namespace minzaro
