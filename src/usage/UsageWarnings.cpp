#include "usage/UsageWarnings.h"

#include "model/SettingsKeys.h"
#include "usage/MonthStand.h"
#include "usage/WarningMarks.h"

namespace minzaro {

namespace {

// Marks every threshold the limit has reached; notifies once, for the highest
// that had not fired yet. A log that is already past 90 % at start says so once.
void markCrossings(LimitKind kind, const std::vector<int>& thresholds, const MonthStand& stand,
                   std::set<std::string>& fired, Notifier& notifier) {
    const LimitStand& limit = kind == LimitKind::Time ? stand.time : stand.traffic;
    if (!limit.on) return;
    int newest = 0;
    for (const int threshold : thresholds) {
        if (limit.percentUsed() < threshold) break;
        if (fired.insert(markOf(kind, threshold)).second) newest = threshold;
    }
    if (newest == 0) return;
    const WarningText text = warningText(kind, newest, stand);
    notifier.notify(text.title, text.body);
}

}  // namespace

// A value never written reads as empty, as does one the user emptied to switch the
// warnings off. The first check, which finds no "warnung-stand" yet, writes the
// default so that an empty value afterwards means off.
std::string UsageWarnings::thresholdsText() {
    if (!settings_.read(keys::kWarningMarks).empty())
        return settings_.read(keys::kWarningThresholds);
    std::string text = settings_.read(keys::kWarningThresholds);
    if (text.empty()) text = kDefaultThresholds;
    // No log yet: the first line the check sees is taken for the marks' log.
    settings_.write(
        {{keys::kWarningThresholds, text}, {keys::kWarningMarks, WarningMarks{}.text()}});
    return text;
}

void UsageWarnings::check() {
    const std::vector<int> thresholds = warningThresholds(thresholdsText());
    if (thresholds.empty()) return;
    const TForm1& form1 = program_.Form1;
    if (form1.state.TimeLimitOn != 1 && form1.state.TrafficLimitOn != 1) return;

    const std::string stored = settings_.read(keys::kWarningMarks);
    const WarningMarks before = WarningMarks::parse(stored);
    WarningMarks marks = before.forLog(logIdentityOf(form1.form.Memo1.items()));
    const MonthStand stand = monthStandOf(program_);
    markCrossings(LimitKind::Traffic, thresholds, stand, marks.fired, notifier_);
    markCrossings(LimitKind::Time, thresholds, stand, marks.fired, notifier_);
    if (marks.text() != stored) settings_.write(keys::kWarningMarks, marks.text());
}

}  // namespace minzaro
