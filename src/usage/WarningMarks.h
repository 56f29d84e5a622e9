#pragma once

#include <set>
#include <string>
#include <vector>

#include "usage/UsageTexts.h"

#include "model/Fields.h"

namespace minzaro {

// The thresholds of the early warnings, percent of a limit, from the setting
// "warnung" ("80 90"): ascending, each once. Words that are no whole number from 1
// to 100 are passed over; an empty text switches the warnings off.
[[nodiscard]] std::vector<int> warningThresholds(const std::string& text);
// The words of such a text that are passed over, in their order.
[[nodiscard]] std::vector<std::string> unreadThresholdWords(const std::string& text);

// Which log the warnings have fired for: the start (date and time) of its first
// line, and with a billing day the period's first day ("01.12.2026 08:00:00 ab
// 15.12.2026"), so that a new period re-arms them. A log of another month, another file or one
// begun afresh after "&Neu" has another first line, and that re-arms the warnings; the same log
// after a restart has the same. Empty while the memo is empty.
[[nodiscard]] std::string logIdentityOf(const LinesField& memo);

// The warnings that have fired for one log, as the setting "warnung-stand" keeps
// them across restarts: "zeit80 traffic80|01.12.2026 08:00:00".
struct WarningMarks {
    std::string log;
    std::set<std::string> fired;  // "zeit80", "traffic90", ...

    [[nodiscard]] static WarningMarks parse(const std::string& text);
    [[nodiscard]] std::string text() const;

    // The marks that hold for the log now in the memo. An empty memo (not loaded
    // yet, or begun afresh) starts with none, and the first line that comes keeps
    // what fired meanwhile; the caller keeps the stored marks until something fires.
    // Any other log starts with none.
    [[nodiscard]] WarningMarks forLog(const std::string& now) const;
};

[[nodiscard]] std::string markOf(LimitKind kind, int threshold);

}  // namespace minzaro
