#include "log/LogEntry.h"

#include "model/FieldArray.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

// SplitFields reads no further, so a longer line needs no copy beyond it.
constexpr std::size_t kReadLimit = 255;

}  // namespace

LogEntry LogEntry::parse(std::string_view line, std::string_view missingTraffic) {
    std::string text(line.substr(0, kReadLimit));
    text += missingTraffic;
    FieldArray fields;
    LogEntry entry;
    entry.fieldCount = SplitFields(text, ' ', fields);
    entry.date = fields.field(1);
    entry.start = fields.field(2);
    entry.end = fields.field(3);
    entry.duration = fields.field(4);
    entry.trafficNumber = fields.field(5);
    entry.trafficUnit = fields.field(6);
    SplitFields(entry.duration, ':', fields);
    entry.durationHours = fields.field(1);
    entry.durationMinutes = fields.field(2);
    return entry;
}

bool LogEntry::ignoresMissingTraffic(std::string_view line) const {
    if (line.size() >= kReadLimit) return false;
    return fieldCount >= 7 || (fieldCount == 6 && !line.empty() && line.back() != ' ');
}

std::string LogEntry::format(const std::string& openEntry, const std::string& endTime,
                             const std::string& duration, const std::string& trafficText) {
    return openEntry + kFieldGap + endTime + kFieldGap + duration + " " + trafficText;
}

std::string LogEntry::format() const {
    if (!hasTraffic()) return OpenEntry(date, start) + kFieldGap + end + kFieldGap + duration;
    return format(OpenEntry(date, start), end, duration,
                  trafficUnit.empty() ? trafficNumber : traffic());
}

long double LogEntry::kbyte() const {
    return LoggedKByte(trafficNumber, trafficUnit);
}

}  // namespace minzaro
