/*
 * Each text extends the one before: date and start make the open entry, a time and the rounded
 * duration make it a journal text, and a blank with the traffic makes that a log line.
 */
#include "tracking/TextForms.h"

#include "tracking/NumberReading.h"

namespace minzaro {

Duration Duration::ofClock(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds) {
    Duration d{hours, minutes};
    // A started minute counts in full: 0:05:01 gives 00:06, 0:59:01 carries to 01:00, and 0:05:00
    // stays 00:05.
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

std::string JournalText(const std::string& openEntry, const std::string& timeText,
                        const Duration& duration) {
    return openEntry + kFieldGap + timeText + kFieldGap + duration.text();
}

std::string LogEntry(const std::string& openEntry, const std::string& endTime,
                     const Duration& duration, const std::string& trafficText) {
    return JournalText(openEntry, endTime, duration) + " " + trafficText;
}

std::string ClockText(unsigned hours, unsigned minutes, unsigned seconds) {
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

}  // namespace minzaro
