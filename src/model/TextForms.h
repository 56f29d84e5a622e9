#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace minzaro {

// Hours and minutes of a connection, a started minute counting as a full one.
struct Duration {
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;

    // Rounds a clock reading up to the minute, carrying at most one hour.
    [[nodiscard]] static Duration ofClock(std::uint8_t hours, std::uint8_t minutes,
                                          std::uint8_t seconds);
    [[nodiscard]] std::string text() const;  // "01:12"; three hour digits from 100 hours on
};

inline constexpr const char* kFieldGap = "   ";     // three blanks between the parts of an entry
inline constexpr std::size_t kOpenEntryLimit = 22;  // an OpenEntry is shorter, a log line longer

// DateText + three blanks + start TimeText.
[[nodiscard]] std::string OpenEntry(const std::string& dateText, const std::string& startTime);
// The date an entry begins with: its text up to the first blank.
[[nodiscard]] std::string entryDateOf(const std::string& entry);

// OpenEntry + three blanks + end TimeText + three blanks + Duration: the journal's
// form, and a log line without its traffic.
[[nodiscard]] std::string JournalText(const std::string& openEntry, const std::string& timeText,
                                      const Duration& duration);

// True for a text of the journal's form: a date of three numbers joined by ".",
// a start and an end time "hh:mm:ss" and a duration "hh:mm" (three hour digits
// from 100 hours on), parted by three blanks, and nothing else.
[[nodiscard]] bool isJournalText(std::string_view text);

// True for a traffic text as the meter writes it: a number of at most 50
// characters (an optional "-", digits, at most one "."), one blank and a unit
// from "KByte" to "TByte".
[[nodiscard]] bool isTrafficText(std::string_view text);

// "hh:mm:ss" of the online clock, each part at least two digits.
[[nodiscard]] std::string ClockText(unsigned hours, unsigned minutes, unsigned seconds);

}  // namespace minzaro
