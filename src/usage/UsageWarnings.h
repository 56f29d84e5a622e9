#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/Notifier.h"
#include "platform/SettingsStore.h"
#include "tracking/Program.h"

namespace minzaro {

// The early warnings: when the month's time or traffic first crosses a threshold
// of a limit that is switched on ("warnung", default 80 and 90 percent), one
// notification says how much is used, how much is left and how much per day is
// left. Each threshold fires once per log; "warnung-stand" keeps which have fired
// across restarts. A warning that nobody could show is not kept as fired: the next
// check tries again.
class UsageWarnings {
public:
    UsageWarnings(Program& program, SettingsStore& settings, Notifier& notifier)
        : program_(program), settings_(settings), notifier_(notifier) {}

    // Once a second, beside the limit watch. A "warnung" that does not read throws,
    // once for each such value, after the warnings that do read have been checked.
    void check();

    // A warning's marks are kept as fired once somebody has shown it; the answer may
    // come after the check that sent it.
    struct Answers {
        std::set<std::string> waiting;  // sent, not answered yet
        std::set<std::string> shown;    // answered yes, not yet kept
    };

private:
    [[nodiscard]] std::vector<int> thresholds();
    void watch(const std::vector<int>& thresholds);

    Program& program_;
    SettingsStore& settings_;
    Notifier& notifier_;
    std::string toldUnread_;     // the value of "warnung" whose words were said not to read
    std::string unreadProblem_;  // to be said after this check
    std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
};

}  // namespace minzaro
