#include "limits/LimitWatch.h"

#include <exception>

#include "log/LogEntry.h"
#include "model/NumberReading.h"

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

}  // namespace

void LimitWatch::check() {
    // A new billing period starts the limits afresh, as the provider does.
    const std::string period = billingPeriodOf(state_.DateText, state_.BillingDay).identity();
    if (period != periodSeen_) {
        if (!periodSeen_.empty() && !period.empty()) {
            timeDialog_.TimeAlarmFired = 0;
            trafficDialog_.TrafficAlarmFired = 0;
        }
        periodSeen_ = period;
    }
    if (state_.TrafficLimitOn == 1) trafficCheck();
    if (state_.TimeLimitOn == 1) timeCheck();
}

// The clock and the traffic total keep a closed connection's values until the next
// one opens, and that connection is in the log by then: they count only while open.
const LimitWatch::LogSums& LimitWatch::logSums() const {
    const std::uint64_t revision = form_.Memo1.revision();
    const BillingPeriod period = billingPeriodOf(state_.DateText, state_.BillingDay);
    const std::string periodId = period.identity();
    if (sums_.valid && sums_.revision == revision && sums_.period == periodId) return sums_;
    LogSums sums;
    for (std::size_t i = 0; i < form_.Memo1.size(); ++i) {
        if (!period.holds(form_.Memo1.at(i))) continue;
        // A line without traffic fields reads as 0 KByte.
        sums.kbyte += LogEntry::parse(form_.Memo1.at(i), LogEntry::kZeroTraffic).kbyte();
        const LogEntry entry = LogEntry::parse(form_.Memo1.at(i));
        sums.hours += readInteger(entry.durationHours).value;
        sums.minutes += readInteger(entry.durationMinutes).value;
    }
    sums.valid = true;
    sums.revision = revision;
    sums.period = periodId;
    sums_ = sums;
    return sums_;
}

bool LimitWatch::openEntryCounts() const {
    if (state_.EntryOpen != 1) return false;
    if (state_.BillingDay == 0) return true;
    return billingPeriodOf(state_.DateText, state_.BillingDay)
        .holdsDate(LogEntry::parse(form_.Edit3.text()).date);
}

long double LimitWatch::trafficTotal() const {
    long double sum = logSums().kbyte;
    if (openEntryCounts()) sum += state_.TrafficTotal;
    return sum;
}

std::int64_t LimitWatch::minutesTotal() const {
    const LogSums& sums = logSums();
    std::int64_t total = sums.hours * 60 + sums.minutes;
    if (openEntryCounts()) total += state_.ClockMinutes + std::int64_t{state_.ClockHours} * 60;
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
        form_.StatusBar1.setPanel(panel, offText);
        if (!said) {
            said = true;  // first: the timers keep ticking under the box
            ui_.information(invalidText);
        }
    }
    return false;
}

void LimitWatch::trafficCheck() {
    if (!mayJudge(trafficDialog_.TrafficLimitState, trafficInvalidSaid_, 1,
                  "Traffic-Funktion ist Aus", kInvalidMByte)) {
        return;
    }
    // In 64 bits: a limit of 2097152 MByte or more must not wrap to a negative one.
    const auto limit =
        static_cast<long double>(std::int64_t{trafficDialog_.TrafficLimitMByte} * 1024);
    if (limit <= trafficTotal() && trafficDialog_.TrafficAlarmFired == 0) {
        alarm(trafficDialog_.TrafficAlarmFired,
              "Deine Traffic ist erreicht und die Verbindung wurde getrennt.",
              "Deine Traffic ist erreicht.");
    }
    form_.StatusBar1.setPanel(1, "Traffic-Funktion ist An");
}

void LimitWatch::timeCheck() {
    if (!mayJudge(timeDialog_.TimeLimitState, timeInvalidSaid_, 0, "Zeitfunktion ist Aus",
                  kInvalidHours)) {
        return;
    }
    const std::int64_t threshold =
        std::int64_t{timeDialog_.TimeLimitHours} * 60 - kTimeWarningMinutes;
    if (minutesTotal() >= threshold && timeDialog_.TimeAlarmFired == 0) {
        alarm(timeDialog_.TimeAlarmFired,
              "Deine Zeit ist abgelaufen und die Verbindung wurde getrennt.",
              "Deine Zeit ist abgelaufen.");
    }
    form_.StatusBar1.setPanel(0, "Zeitfunktion ist An");
}

void LimitWatch::alarm(std::uint8_t& fired, const char* cutText, const char* reachedText) {
    // Set first: the timers keep ticking under the message box, and a nested check
    // must not raise the same alarm again.
    fired = 1;
    bool cut = false;
    if (timeDialog_.HangUpOnLimit == 1) {
        try {
            cut = hangUp_.hangUp();
        } catch (const std::exception&) {
            cut = false;  // the short message then tells the truth
        }
    }
    sound_.play("alarm.wav");
    ui_.information(cut ? cutText : reachedText);
}

}  // namespace minzaro
