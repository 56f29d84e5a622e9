#include "usage/UsageWarnings.h"

#include <stdexcept>
#include <utility>

#include "platform/SettingsAccess.h"
#include "usage/MonthStand.h"
#include "usage/WarningMarks.h"

namespace minzaro {

namespace {

// Notifies once, for the highest threshold reached that has not fired; the marks of
// every threshold reached are kept once somebody has shown it. A warning still waiting
// for its answer is not sent again. A log that is already past 90 % at start says so
// once. A mark above what is used now (a limit raised) is armed again.
void markCrossings(LimitKind kind, const std::vector<int>& thresholds, const MonthStand& stand,
                   std::set<std::string>& fired, Notifier& notifier,
                   const std::shared_ptr<UsageWarnings::Answers>& answers) {
    const LimitStand& limit = kind == LimitKind::Time ? stand.time : stand.traffic;
    if (!limit.on) return;
    // A limit raised (a top-up) past a mark that fired arms that mark again.
    for (const int threshold : thresholds) {
        if (limit.percentUsed() < threshold) fired.erase(markOf(kind, threshold));
    }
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

// The default thresholds hold while "warnung" was never written: nothing is stored
// before the user sets it. An empty value switches the warnings off. Words that do
// not read are said once for each value the user writes.
std::vector<int> UsageWarnings::thresholds() {
    const std::optional<std::string> text = settings::find(settings_, settings::kWarningThresholds);
    if (!text) return warningThresholds(settings::kWarningThresholds.fallback);
    std::vector<int> thresholds = warningThresholds(*text);
    const std::vector<std::string> unread = unreadThresholdWords(*text);
    if (unread.empty()) toldUnread_.clear();
    if (unread.empty() || *text == toldUnread_) return thresholds;
    toldUnread_ = *text;
    std::string words;
    for (const std::string& word : unread)
        words += (words.empty() ? "\u201E" : ", \u201E") + word + "\u201C";
    unreadProblem_ = "Der Wert \u201E" + *text + "\u201C von \u201E" +
                     settings::kWarningThresholds.key +
                     "\u201C ist keine Liste von Prozentzahlen von 1 bis 100, durch Leerzeichen "
                     "getrennt (etwa \u201E80 90\u201C): " +
                     words +
                     (thresholds.empty() ? " gilt nicht, die Warnungen sind aus."
                                         : " gilt nicht, die \u00FCbrigen gelten.");
    return thresholds;
}

void UsageWarnings::check() {
    const std::vector<int> levels = thresholds();
    watch(levels);
    // Told after the check, so that the thresholds that do read still warn.
    if (!unreadProblem_.empty()) throw std::runtime_error(std::exchange(unreadProblem_, {}));
}

void UsageWarnings::watch(const std::vector<int>& thresholds) {
    if (thresholds.empty()) return;
    const Tracker& tracker = program_.tracker;
    if (!tracker.watch.limits().time.on && !tracker.watch.limits().traffic.on) return;

    const std::string stored = settings::read(settings_, settings::kWarningMarks);
    const WarningMarks before = WarningMarks::parse(stored);
    const MonthStand stand = monthStandOf(program_);
    std::string log = logIdentityOf(tracker.form.logLines);
    if (!log.empty() && stand.period.on()) log += " ab " + stand.period.identity();
    WarningMarks marks = before.forLog(log);
    const auto keepShown = [&marks, this] {
        marks.fired.insert(answers_->shown.begin(), answers_->shown.end());
        answers_->shown.clear();
    };
    keepShown();
    markCrossings(LimitKind::Traffic, thresholds, stand, marks.fired, notifier_, answers_);
    markCrossings(LimitKind::Time, thresholds, stand, marks.fired, notifier_, answers_);
    keepShown();
    // Nothing has fired yet: nothing to keep, so nothing is written. An empty memo
    // may be a log not loaded yet: its marks stay stored until something fires.
    if (marks.fired.empty() && (stored.empty() || marks.log.empty())) return;
    if (marks.text() != stored) settings::write(settings_, settings::kWarningMarks, marks.text());
}

}  // namespace minzaro
