#include "limits/LimitWatch.h"

#include <exception>
#include <utility>

#include "log/LogEntry.h"
#include "model/NumberReading.h"
#include "model/TextForms.h"

namespace minzaro {

namespace {

// The time alarm comes this many minutes before the limit, as the dialog says.
constexpr std::int64_t kTimeWarningMinutes = 5;

constexpr const char* kInvalidHours =
    "Das gespeicherte Zeitlimit ist keine gültige Zahl. Die Zeitfunktion bleibt aus, bis Sie "
    "unter \"Zeitlimit Einstellungen\" eine Stundenzahl eingeben.";
constexpr const char* kInvalidMByte =
    "Das gespeicherte Traffic-Limit ist keine gültige Zahl. Die Traffic-Funktion bleibt aus, "
    "bis Sie unter \"Traffic Einstellungen\" eine MByte-Zahl eingeben.";

constexpr const char* kNotEnded = " Die Verbindung konnte nicht getrennt werden.";

}  // namespace

const LimitWatch::LimitTexts LimitWatch::kTimeTexts{
    "Deine Zeit ist abgelaufen.", "Deine Zeit ist abgelaufen und die Verbindung wurde getrennt.",
    "Zeitlimit", 0};
const LimitWatch::LimitTexts LimitWatch::kTrafficTexts{
    "Deine Traffic ist erreicht.", "Deine Traffic ist erreicht und die Verbindung wurde getrennt.",
    "Trafficlimit", 1};

void LimitWatch::check() {
    // First the messages whose hang-up has answered (or waited long enough): a box
    // shown below runs the next second's check under it.
    showAnsweredAlarms();
    // A new billing period starts the limits afresh, as the provider does.
    const std::string period = billingPeriodOf(state_.dateText, state_.billingDay).identity();
    if (period != periodSeen_) {
        if (!periodSeen_.empty() && !period.empty()) {
            limits_.time.alarmFired = false;
            limits_.traffic.alarmFired = false;
        }
        periodSeen_ = period;
    }
    if (limits_.traffic.on) trafficCheck();
    if (limits_.time.on) timeCheck();
    holdLimit();
}

// The clock and the traffic total keep a closed connection's values until the next
// one opens, and that connection is in the log by then: they count only while open.
const LimitWatch::LogSums& LimitWatch::logSums() const {
    const BillingPeriod period = billingPeriodOf(state_.dateText, state_.billingDay);
    const std::string periodId = period.identity();
    const std::uint64_t revision = form_.logLines.revision();
    if (sums_.valid && sums_.revision == revision && sums_.period == periodId) return sums_;
    // A line added to the memo adds its own figures; anything else counts afresh.
    if (!sums_.valid || sums_.period != periodId || sums_.resets != form_.logLines.resets() ||
        sums_.lines > log_.size())
        sums_ = LogSums{};
    for (std::size_t i = sums_.lines; i < log_.size(); ++i) {
        const EntryFigures entry = log_.at(i);
        if (!period.holdsDay(entry.day, entry.month, entry.year)) continue;
        sums_.counted.add(entry);
    }
    sums_.valid = true;
    sums_.revision = revision;
    sums_.lines = log_.size();
    sums_.resets = form_.logLines.resets();
    sums_.period = periodId;
    return sums_;
}

bool LimitWatch::openEntryCounts() const {
    if (!state_.entryOpen) return false;
    if (state_.billingDay == 0) return true;
    return billingPeriodOf(state_.dateText, state_.billingDay)
        .holdsDate(entryDateOf(state_.openEntry));
}

long double LimitWatch::trafficTotal() const {
    long double sum = logSums().counted.kbyte;
    if (openEntryCounts()) sum += state_.trafficTotal;
    return sum;
}

std::int64_t LimitWatch::minutesTotal() const {
    std::int64_t total = logSums().counted.totalMinutes();
    if (openEntryCounts()) total += state_.clockMinutes + std::int64_t{state_.clockHours} * 60;
    return total;
}

// A limit still at its start value, or read from a text that is no limit, is
// never judged: it would fire at 0 and could hang up. An invalid one is said
// once, until a valid limit replaces it.
bool LimitWatch::mayJudge(LimitState limit, bool& said, int panel, const char* offText,
                          const char* invalidText) {
    if (limit == LimitState::Valid) {
        said = false;
        return true;
    }
    if (limit == LimitState::Invalid) {
        form_.statusBar.setPanel(panel, offText);
        if (!said) {
            said = true;  // first: the timers keep ticking under the box
            ui_.information(invalidText);
        }
    }
    return false;
}

bool LimitWatch::trafficReached() const {
    // In 64 bits: a limit of 2097152 MByte or more must not wrap to a negative one.
    const auto limit = static_cast<long double>(std::int64_t{limits_.traffic.value} * 1024);
    return limit <= trafficTotal();
}

bool LimitWatch::timeReached() const {
    const std::int64_t threshold = std::int64_t{limits_.time.value} * 60 - kTimeWarningMinutes;
    return minutesTotal() >= threshold;
}

void LimitWatch::trafficCheck() {
    if (!mayJudge(limits_.traffic.state, trafficInvalidSaid_, 1, "Traffic-Funktion ist Aus",
                  kInvalidMByte)) {
        return;
    }
    if (trafficReached() && !limits_.traffic.alarmFired) {
        alarm(limits_.traffic.alarmFired, kTrafficTexts);
    }
    form_.statusBar.setPanel(1, "Traffic-Funktion ist An");
}

void LimitWatch::timeCheck() {
    if (!mayJudge(limits_.time.state, timeInvalidSaid_, 0, "Zeitfunktion ist Aus", kInvalidHours)) {
        return;
    }
    if (timeReached() && !limits_.time.alarmFired) {
        alarm(limits_.time.alarmFired, kTimeTexts);
    }
    form_.statusBar.setPanel(0, "Zeitfunktion ist An");
}

// The entry's date and start tell one connection from the next; none while offline.
std::string LimitWatch::connectionUnderWay() const {
    if (!state_.entryOpen) return {};
    return state_.openEntry;
}

void LimitWatch::alarm(bool& fired, const LimitTexts& texts) {
    // Set first: the timers keep ticking under the message box, and a nested check
    // must not raise the same alarm again.
    fired = true;
    sound_.play("alarm.wav");
    const std::string connection = connectionUnderWay();
    if (!limits_.hangUp || connection.empty()) {
        ui_.information(texts.reached);
        return;
    }
    // The connection this alarm ends is the hold's first: it is not ended twice.
    hold_.connection = connection;
    auto answer = std::make_shared<std::optional<bool>>();
    try {
        hangUp_.hangUp([answer](bool ended) { *answer = ended; });
    } catch (const std::exception&) {
        *answer = false;  // the message then tells the truth
    }
    pending_.push_back({&texts, std::chrono::steady_clock::now(), answer});
    // An answer known at once needs no wait.
    showAnsweredAlarms();
}

// A message whose hang-up has not answered within answerWait says the connection
// could not be ended: nobody confirmed it.
void LimitWatch::showAnsweredAlarms() {
    while (!pending_.empty()) {
        const PendingAlarm& front = pending_.front();
        const bool waited = std::chrono::steady_clock::now() - front.asked >= answerWait;
        if (!front.answer->has_value() && !waited) return;
        const bool ended = front.answer->value_or(false);
        const LimitTexts& texts = *front.texts;
        // Taken off before the box: the checks under it show the next one.
        pending_.pop_front();
        ui_.information(ended ? std::string(texts.cut) : std::string(texts.reached) + kNotEnded);
    }
}

void LimitWatch::holdLimit() {
    const LimitTexts* over = nullptr;
    if (limits_.hangUp) {
        if (limits_.traffic.on && limits_.traffic.state == LimitState::Valid && trafficReached())
            over = &kTrafficTexts;
        else if (limits_.time.on && limits_.time.state == LimitState::Valid && timeReached())
            over = &kTimeTexts;
    }
    if (over == nullptr) {
        if (hold_.on || !hold_.connection.empty()) {
            // The total fell below, or hanging up was switched off: the hold is over,
            // and a later one starts afresh.
            hold_ = Hold{};
            ++*holdGeneration_;
            holdAnswers_->clear();
            holdText_.clear();
        }
        return;
    }
    hold_.on = true;
    hold_.texts = over;
    while (!holdAnswers_->empty()) {
        const bool ended = holdAnswers_->front();
        holdAnswers_->pop_front();
        holdAnswered(ended);
    }
    if (!hold_.lastText.empty()) form_.statusBar.setPanel(over->panel, hold_.lastText);
    const std::string connection = connectionUnderWay();
    if (connection.empty() || connection == hold_.connection) return;
    hold_.connection = connection;
    try {
        hangUp_.hangUp([answers = holdAnswers_, generation = holdGeneration_,
                        mine = *holdGeneration_](bool ended) {
            if (*generation == mine) answers->push_back(ended);
        });
    } catch (const std::exception&) {
        holdAnswers_->push_back(false);
    }
}

void LimitWatch::holdAnswered(bool ended) {
    const std::string limit = hold_.texts->name;
    std::string notice;
    if (ended) {
        ++hold_.ended;
        hold_.lastText = limit + " erreicht: Verbindung um " + state_.timeText + " getrennt";
        if (hold_.ended > 1) hold_.lastText += " (" + std::to_string(hold_.ended) + " Mal)";
        if (!hold_.noticeGiven) {
            hold_.noticeGiven = true;
            notice = "Das " + limit +
                     " ist erreicht, Minzaro hat die neue Verbindung getrennt. Wer weiter "
                     "online sein möchte, schaltet unter \"Abrechnung Einstellungen\" das "
                     "Trennen aus.";
        }
    } else {
        hold_.lastText = limit + " erreicht: Verbindung konnte nicht getrennt werden";
        // A link that nothing can end fails each time: it is said once.
        if (!hold_.failureSaid) {
            hold_.failureSaid = true;
            notice = "Das " + limit + " ist erreicht." + kNotEnded;
        }
    }
    holdText_ = hold_.lastText;
    if (!notice.empty() && notifier_ != nullptr) notifier_->notify("Minzaro", notice, [](bool) {});
}

}  // namespace minzaro
