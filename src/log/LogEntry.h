#pragma once

#include <string>
#include <string_view>

#include "model/TextForms.h"

namespace minzaro {

// A line's fields as views into it, as LogEntry::parse reads them (without a missing
// traffic): for the readers that only look at them, as a load that judges and counts
// every line of a long log.
struct LineFields {
    std::string_view date, start, end, duration, trafficNumber, trafficUnit;
    std::string_view durationHours, durationMinutes;
    int fieldCount = 0;

    [[nodiscard]] static LineFields of(std::string_view line);
    [[nodiscard]] bool startAndEndAreTimes() const { return start.size() == 8 && end.size() == 8; }
    // As LogEntry::ignoresMissingTraffic.
    [[nodiscard]] bool ignoresMissingTraffic(std::string_view line) const;
    [[nodiscard]] long double kbyte() const;
};

// One line of the log: "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte".
// Every reader takes a line apart with parse, and the tick writes one with
// format, so a change to the line's form is made here once.
//
// The parse splits at blanks as SplitFields does: runs of blanks count as one,
// only the first 255 characters are read, and a field keeps at most 50 of them.
// Hand-edited lines therefore read field by field, whatever their gaps.
struct LogEntry {
    std::string date;
    std::string start;
    std::string end;
    std::string duration;
    std::string trafficNumber;  // "3.52"
    std::string trafficUnit;    // "MByte"; older logs wrote "Kbyte"
    // The duration's hours and minutes as texts: field 4 split at ":".
    std::string durationHours;
    std::string durationMinutes;
    // Fields the split found, those of an appended missingTraffic included.
    int fieldCount = 0;

    // A line closed before the meter's first count carries this traffic; readers
    // that count traffic append it, so a line without traffic counts 0 KByte.
    static constexpr std::string_view kZeroTraffic = " 0 KByte";

    // Reads line as if missingTraffic were appended to it: a line of four fields
    // then takes its traffic from missingTraffic, and a longer one ignores it.
    [[nodiscard]] static LogEntry parse(std::string_view line,
                                        std::string_view missingTraffic = {});

    // True when reading the line with a missing traffic appended yields the same first
    // six fields as this, its parse without: the line has traffic fields of its own, does
    // not end in a blank and is not cut at the read limit. Saves a second parse.
    [[nodiscard]] bool ignoresMissingTraffic(std::string_view line) const;

    // The line the tick logs when a connection closes: openEntry (date and start
    // as OpenEntry wrote them), the end time, the duration and the traffic text.
    [[nodiscard]] static std::string format(const std::string& openEntry,
                                            const std::string& endTime, const std::string& duration,
                                            const std::string& trafficText);
    [[nodiscard]] static std::string format(const std::string& openEntry,
                                            const std::string& endTime, const Duration& duration,
                                            const std::string& trafficText) {
        return format(openEntry, endTime, duration.text(), trafficText);
    }

    // This entry in the logged form; a line the program wrote reads back to itself.
    [[nodiscard]] std::string format() const;

    // Number and unit parted by a blank, as the list shows them (" " when both are missing).
    [[nodiscard]] std::string traffic() const { return trafficNumber + " " + trafficUnit; }
    // A fifth field: the journal's form has none, a closed entry has one even
    // when the traffic label was empty (then the line ends in a blank).
    [[nodiscard]] bool hasTraffic() const { return fieldCount > 4; }
    // Start and end are times of 8 characters, as every entry the tick closes has.
    [[nodiscard]] bool startAndEndAreTimes() const { return start.size() == 8 && end.size() == 8; }
    // KByte of the traffic; a text the program could not have written counts 0.
    [[nodiscard]] long double kbyte() const;
};

}  // namespace minzaro
