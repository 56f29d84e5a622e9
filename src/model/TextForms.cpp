/*
 * Builds the texts of log entries and checks whether a text has such a form. The checks chain
 * small helpers that each cut their piece off the front of a string_view, so a step sees only what
 * the steps before it left. The checks take their view by value, so the caller's own view stays
 * whole.
 */
#include "model/TextForms.h"

#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Takes a run of minDigits to maxDigits digits off the front of text.
bool takeDigits(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t n = 0;
    while (n < text.size() && n < maxDigits && isDigit(text[n]))
        ++n;
    // Too few digits leave text untouched; digits beyond maxDigits stay in front and make the next
    // step fail.
    if (n < minDigits) return false;
    text.remove_prefix(n);
    return true;
}

bool take(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

bool takeDate(std::string_view& text) {
    return takeDigits(text, 1, 2) && take(text, ".") && takeDigits(text, 1, 2) && take(text, ".") &&
           takeDigits(text, 2, 4);
}

bool takeTime(std::string_view& text) {
    return takeDigits(text, 2, 2) && take(text, ":") && takeDigits(text, 2, 2) && take(text, ":") &&
           takeDigits(text, 2, 2);
}

bool takeDuration(std::string_view& text) {
    return takeDigits(text, 2, 3) && take(text, ":") && takeDigits(text, 2, 2);
}

}  // namespace

Duration Duration::ofClock(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds) {
    Duration d{hours, minutes};
    // 1:59:01 becomes 1 h 60 min here and 2:00 below.
    if (seconds > 0) ++d.minutes;
    if (d.minutes >= 60) {
        d.minutes = 0;
        ++d.hours;
    }
    return d;
}

std::string Duration::text() const {
    return twoDigits(hours) + ":" + twoDigits(minutes);
}

std::string OpenEntry(const std::string& dateText, const std::string& startTime) {
    return dateText + kFieldGap + startTime;
}

std::string entryDateOf(const std::string& entry) {
    return entry.substr(0, entry.find(' '));
}

std::string JournalText(const std::string& openEntry, const std::string& timeText,
                        const Duration& duration) {
    return openEntry + kFieldGap + timeText + kFieldGap + duration.text();
}

bool isJournalText(std::string_view text) {
    // The final empty() refuses a log line that has its traffic behind the duration.
    return takeDate(text) && take(text, kFieldGap) && takeTime(text) && take(text, kFieldGap) &&
           takeTime(text) && take(text, kFieldGap) && takeDuration(text) && text.empty();
}

bool isTrafficText(std::string_view text) {
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos) return false;
    std::string_view number = text.substr(0, blank);
    const std::string_view unit = text.substr(blank + 1);
    // The spelling must match exactly, so "Kbyte" fails here although LoggedUnitFactor accepts it.
    if (KByteFactor(unit) == 0) return false;
    if (number.size() > 50) return false;
    // The sign is optional, so the result does not matter.
    take(number, "-");
    if (!takeDigits(number, 1, number.size())) return false;
    // "12" is complete here and "12.5" goes on, while "12." fails because no digit follows.
    return number.empty() ||
           (take(number, ".") && takeDigits(number, 1, number.size()) && number.empty());
}

std::string ClockText(unsigned hours, unsigned minutes, unsigned seconds) {
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

}  // namespace minzaro
