#include "usage/UsageWarnings.h"

#include "model/SettingsKeys.h"
#include "usage/MonthStand.h"
#include "usage/WarningMarks.h"

namespace minzaro {

namespace {

// Notifies once, for the highest threshold reached that has not fired; the marks of
// every threshold reached are kept once somebody has shown it. A warning still waiting
// for its answer is not sent again. A log that is already past 90 % at start says so
// once.
void markCrossings(LimitKind kind, const std::vector<int>& thresholds, const MonthStand& stand,
                   const std::set<std::string>& fired, Notifier& notifier,
                   const std::shared_ptr<UsageWarnings::Answers>& answers) {
    const LimitStand& limit = kind == LimitKind::Time ? stand.time : stand.traffic;
    if (!limit.on) return;
    int newest = 0;
    std::set<std::string> marked;
    for (const int threshold : thresholds) {
        if (limit.percentUsed() < threshold) break;
        const std::string mark = markOf(kind, threshold);
        if (fired.contains(mark) || answers->waiting.contains(mark)) continue;
        newest = threshold;
        marked.insert(mark);
    }
    if (newest == 0) return;
    const WarningText text = warningText(kind, newest, stand);
    answers->waiting.insert(marked.begin(), marked.end());
    notifier.notify(text.title, text.body, [answers, marked](bool shown) {
        for (const std::string& mark : marked)
            answers->waiting.erase(mark);
        if (shown) answers->shown.insert(marked.begin(), marked.end());
    });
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
    const auto keepShown = [&marks, this] {
        marks.fired.insert(answers_->shown.begin(), answers_->shown.end());
        answers_->shown.clear();
    };
    keepShown();
    const MonthStand stand = monthStandOf(program_);
    markCrossings(LimitKind::Traffic, thresholds, stand, marks.fired, notifier_, answers_);
    markCrossings(LimitKind::Time, thresholds, stand, marks.fired, notifier_, answers_);
    keepShown();
    if (marks.text() != stored) settings_.write(keys::kWarningMarks, marks.text());
}

}  // namespace minzaro
