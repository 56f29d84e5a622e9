#include "usage/UsageLine.h"

#include "log/LogEntry.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro {

namespace {

constexpr int kCentury = 2000;

}  // namespace

std::optional<CalendarDate> calendarDateOf(const std::string& dateText) {
    FieldArray fields;
    if (SplitFields(dateText, '.', fields) != 3) return std::nullopt;
    const IntegerReading day = readInteger(fields.field(1));
    const IntegerReading month = readInteger(fields.field(2));
    const IntegerReading year = readInteger(fields.field(3));
    if (!day.ok || !month.ok || !year.ok) return std::nullopt;
    if (day.value < 1 || day.value > 31 || month.value < 1 || month.value > 12 || year.value < 0)
        return std::nullopt;
    return CalendarDate{day.value, month.value,
                        year.value < 100 ? year.value + kCentury : year.value};
}

UsageLine usageLineOf(const std::string& line) {
    UsageLine usage;
    // A line without traffic fields reads as 0 KByte, as in the limit watch.
    const LogEntry entry = LogEntry::parse(line, LogEntry::kZeroTraffic);
    usage.date = calendarDateOf(entry.date);
    if (entry.start.size() == 8) usage.start = entry.start;
    if (entry.end.size() == 8) usage.end = entry.end;
    const long double number = readDecimal(entry.trafficNumber).value;
    usage.bytes = number * LoggedUnitFactor(entry.trafficUnit) * 1024;
    usage.minutes = std::int64_t{readInteger(entry.durationHours).value} * 60 +
                    readInteger(entry.durationMinutes).value;
    return usage;
}

}  // namespace minzaro
