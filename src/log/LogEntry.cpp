#include "log/LogEntry.h"

#include "model/FieldArray.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

// SplitFields reads no further, so a longer line needs no copy beyond it.
constexpr std::size_t kReadLimit = 255;

}  // namespace

LogEntry LogEntry::parse(std::string_view line, std::string_view missingTraffic) {
    std::string_view text = line.substr(0, kReadLimit);
    std::string joined;
    if (!missingTraffic.empty()) {
        joined.reserve(text.size() + missingTraffic.size());
        joined.append(text).append(missingTraffic);
        text = joined;
    }
    FieldArray fields;
    LogEntry entry;
    // The fields are taken, not copied: every line of a log is parsed as it loads.
    const auto take = [&fields](int i) {
        return i <= fields.count() ? std::move(fields.slot(i)) : std::string();
    };
    entry.fieldCount = SplitFields(text, ' ', fields);
    entry.date = take(1);
    entry.start = take(2);
    entry.end = take(3);
    entry.duration = take(4);
    entry.trafficNumber = take(5);
    entry.trafficUnit = take(6);
    SplitFields(entry.duration, ':', fields);
    entry.durationHours = take(1);
    entry.durationMinutes = take(2);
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
