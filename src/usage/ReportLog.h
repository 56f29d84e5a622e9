#pragma once

#include <optional>
#include <string>
#include <vector>

#include "log/BillingPeriod.h"
#include "log/EntryFigures.h"
#include "tracking/Tracker.h"

namespace minzaro {

// What the report needs of a log file, read once with each line taken apart once: the
// figures of the lines that a load keeps in the memo, dated up to the report's day
// (a line without a readable date counts as the window counts it) and within the
// month or billing period that counts. Nothing else of the log is held.
struct ReportLog {
    std::vector<EntryFigures> entries;
    // The journalled connection is among the lines up to the day.
    bool holdsJournalled = false;
};

// Reads the named log under its name's key. journal, when given, is looked for among
// the lines of the day. Throws std::runtime_error with the load's text when the file
// cannot be read or holds no entry; a missing file is an empty log, and is not made.
[[nodiscard]] ReportLog readReportLog(const std::string& name, const BillingPeriod& period,
                                      const std::optional<CalendarDate>& day,
                                      const JournalledConnection* journal);

}  // namespace minzaro
