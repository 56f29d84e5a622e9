#pragma once

#include <set>
#include <string>
#include <vector>

#include "usage/UsageTexts.h"

namespace minzaro {

// The thresholds of the early warnings, percent of a limit, from the setting
// "warnung" ("80 90"): ascending, each once. Words that are no whole number from 1
// to 100 are passed over; an empty text switches the warnings off.
[[nodiscard]] std::vector<int> warningThresholds(const std::string& text);

// Which log the warnings have fired for: the log file's name and the start (date
// and time) of its first line, so that a new file or a log begun afresh after
// "&Neu" re-arms them. The start is empty while the memo is empty.
struct LogIdentity {
    std::string fileName;
    std::string firstStart;

    friend bool operator==(const LogIdentity&, const LogIdentity&) = default;
};
[[nodiscard]] LogIdentity logIdentityOf(const std::string& fileName,
                                        const std::vector<std::string>& memo);

// The warnings that have fired for one log, as the setting "warnung-stand" keeps
// them across restarts: "zeit80 traffic80|01.12.2026 08:00:00|log.txt".
struct WarningMarks {
    LogIdentity log;
    std::set<std::string> fired;  // "zeit80", "traffic90", ...

    [[nodiscard]] static WarningMarks parse(const std::string& text);
    [[nodiscard]] std::string text() const;

    // The marks that hold for the log now in the memo. The same file with an empty
    // memo is taken for the same log (not loaded yet, or begun afresh and still
    // without a line); its first line then keeps the marks. Any other log starts
    // with none.
    [[nodiscard]] WarningMarks forLog(const LogIdentity& now) const;
};

[[nodiscard]] std::string markOf(LimitKind kind, int threshold);

}  // namespace minzaro
