/*
 * Splits a log line at its blanks and joins fields back into a line. The split works on views into
 * the caller's text, and the owning entry copies its strings from those views, so both forms read
 * a line alike. The view form is usable only while the text it was made from lives.
 */
#include "log/LogEntry.h"

#include "model/FieldArray.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

// SplitFields reads no further, so a longer line needs no copy beyond it.
constexpr std::size_t kReadLimit = 255;

}  // namespace

LineFields LineFields::of(std::string_view line) {
    FieldViews fields;
    LineFields f;
    f.fieldCount = splitFieldViews(line, ' ', fields);
    f.date = fields[0];
    f.start = fields[1];
    f.end = fields[2];
    f.duration = fields[3];
    f.trafficNumber = fields[4];
    f.trafficUnit = fields[5];
    // The array is reused, as the six views are already copied out; "01:12" gives "01" and "12".
    splitFieldViews(f.duration, ':', fields);
    f.durationHours = fields[0];
    f.durationMinutes = fields[1];
    return f;
}

bool LineFields::ignoresMissingTraffic(std::string_view line) const {
    if (line.size() >= kReadLimit) return false;
    // With six fields and a blank at the end the sixth may be empty, and appended traffic would
    // then fill it.
    return fieldCount >= 7 || (fieldCount == 6 && !line.empty() && line.back() != ' ');
}

long double LineFields::kbyte() const {
    return LoggedKByte(trafficNumber, trafficUnit);
}

LogEntry LogEntry::parse(std::string_view line, std::string_view missingTraffic) {
    std::string_view text = line.substr(0, kReadLimit);
    // Stands outside the if because text and the views in f point into it until entry has copied
    // them.
    std::string joined;
    if (!missingTraffic.empty()) {
        joined.reserve(text.size() + missingTraffic.size());
        joined.append(text).append(missingTraffic);
        text = joined;
    }
    const LineFields f = LineFields::of(text);
    LogEntry entry;
    entry.fieldCount = f.fieldCount;
    entry.date = f.date;
    entry.start = f.start;
    entry.end = f.end;
    entry.duration = f.duration;
    entry.trafficNumber = f.trafficNumber;
    entry.trafficUnit = f.trafficUnit;
    entry.durationHours = f.durationHours;
    entry.durationMinutes = f.durationMinutes;
    return entry;
}

bool LogEntry::ignoresMissingTraffic(std::string_view line) const {
    LineFields fields;
    fields.fieldCount = fieldCount;
    return fields.ignoresMissingTraffic(line);
}

std::string LogEntry::format(const std::string& openEntry, const std::string& endTime,
                             const std::string& duration, const std::string& trafficText) {
    return openEntry + kFieldGap + endTime + kFieldGap + duration + " " + trafficText;
}

std::string LogEntry::format() const {
    // Without a fifth field no blank may follow the duration, or the line would read back as
    // having traffic.
    if (!hasTraffic()) return OpenEntry(date, start) + kFieldGap + end + kFieldGap + duration;
    return format(OpenEntry(date, start), end, duration,
                  trafficUnit.empty() ? trafficNumber : traffic());
}

long double LogEntry::kbyte() const {
    return LoggedKByte(trafficNumber, trafficUnit);
}

}  // namespace minzaro
