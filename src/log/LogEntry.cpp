#include "log/LogEntry.h"

#include "model/FieldArray.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

// SplitFields reads no further, so a longer line needs no copy beyond it.
constexpr std::size_t kReadLimit = 255;

}  // namespace

LogEntry LogEntry::parse(std::string_view line, std::string_view missingTraffic) {
    FieldArray fields;
    LogEntry entry;
    if (missingTraffic.empty()) {
        entry.fieldCount = SplitFields(line, ' ', fields);
    } else {
        std::string text(line.substr(0, kReadLimit));
        text += missingTraffic;
        entry.fieldCount = SplitFields(text, ' ', fields);
    }
    // A fresh array holds nothing above the split's count, so its slots are the fields
    // and can be taken rather than copied.
    std::string* const taken[] = {&entry.date,     &entry.start,         &entry.end,
                                  &entry.duration, &entry.trafficNumber, &entry.trafficUnit};
    for (int i = 1; i <= 6 && i <= entry.fieldCount; ++i)
        *taken[i - 1] = std::move(fields.slot(i));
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
